// Pictures from bytes: every format the skin, splash, pads and icons may use decodes to the same picture,
// and one whose signature names its format (PNG, or an icon holding PNG) is read without Qt's picture
// plug-ins.
#include <gtest/gtest-spi.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/kit/internal/qt_text.h"
#include "tests/platform/kit/kit_fixture.h"
#include "tests/support/png_bytes.h"

namespace kittest {
namespace {

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// An icon file whose pictures are stored as the PNG bytes given, first one first.
std::string IconOfPngs(const std::vector<std::string>& pngs) {
    std::string out;
    Put(out, 0, 2);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(pngs.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pngs.size());
    for (const std::string& png : pngs) {
        out += std::string(4, '\0');  // width, height, colours, reserved: 0 means 256 or none
        Put(out, 1, 2);
        Put(out, 32, 2);
        Put(out, static_cast<std::uint32_t>(png.size()), 4);
        Put(out, offset, 4);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const std::string& png : pngs) {
        out += png;
    }
    return out;
}

// One pixel of colour (200, 40, 40): Qt writes no GIF.
const std::string kOnePixelGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xC8\x28\x28\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;",
    35);

bool PicturePluginLoaded() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("imageformats/");
}

// Runs `body` in a process of its own: a loaded plug-in stays for the life of the process, and any earlier
// case of the binary that wrote a picture with Qt loaded them all. The failures inside are shown with what
// the process wrote to stderr.
void InAFreshProcess(const std::function<void()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(&results);
                EXPECT_FALSE(PicturePluginLoaded())
                    << "the fresh process loaded the plug-ins before the case";
                body();
            }
            int failed = 0;
            for (int i = 0; i < results.size(); ++i) {
                const ::testing::TestPartResult& result = results.GetTestPartResult(i);
                if (result.failed()) {
                    ++failed;
                    std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                                 result.line_number(), result.message());
                }
            }
            std::exit(failed == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(KitTest, PngAndIconsHoldingPngDecodeWithoutPicturePlugins) {
    InAFreshProcess([] {
        const struct {
            const char* what;
            std::string bytes;
            QSize size;
            QColor colour;
        } cases[] = {
            // Made without a picture library: Qt's writer would load the plug-ins itself.
            {"png", testsupport::PngBytes(12, 7, 0x0000FF), {12, 7}, Qt::blue},
            {"icon, first of two",
             IconOfPngs({testsupport::PngBytes(16, 16, 0x00FF00), testsupport::PngBytes(32, 32, 0xFF0000)}),
             {16, 16},
             Qt::green},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QPixmap pixmap = kit::detail::PixmapFromBytes(c.bytes);
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.size(), c.size);
            EXPECT_EQ(pixmap.toImage().pixelColor(3, 3), c.colour);
        }
        EXPECT_FALSE(PicturePluginLoaded());
    });
}

TEST_F(KitTest, TellingAPngDecodableLoadsNoPicturePlugins) {
    InAFreshProcess([] {
        EXPECT_TRUE(kit::IsDecodablePicture(testsupport::PngBytes(12, 7, 0x0000FF)));
        EXPECT_FALSE(PicturePluginLoaded());
    });
}

TEST_F(KitTest, EveryPictureFormatStillDecodes) {
    const QImage image = Filled(20, 10, QColor(200, 40, 40));
    const std::string png = PngBytes(20, 10, QColor(200, 40, 40));
    const std::string brokenPng = png.substr(0, 8) + std::string(40, 'x');
    std::string iconWithBrokenDirectory = IconOfPngs({png});
    iconWithBrokenDirectory[6 + 12] = '\x7F';  // the first picture's offset points far past the end
    const struct {
        const char* what;
        std::string bytes;
        bool decodes;
        QSize size = {20, 10};
    } cases[] = {
        {"png", png, true},
        {"jpeg", Encoded(image, "jpeg"), true},
        {"gif of one pixel", kOnePixelGif, true, {1, 1}},
        {"bmp", Encoded(image, "bmp"), true},
        {"icon of bitmaps", Encoded(image, "ico"), true},
        {"portable pixmap, no signature of its own", Encoded(image, "ppm"), true},
        {"png signature, broken body", brokenPng, false},
        {"icon whose picture lies past the end", iconWithBrokenDirectory, false},
        {"not a picture", "hello, not a picture", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.decodes) {
            ASSERT_GT(c.bytes.size(), 8u);  // the fixture was written
        }
        const QPixmap pixmap = kit::detail::PixmapFromBytes(c.bytes);
        ASSERT_EQ(!pixmap.isNull(), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(pixmap.size(), c.size);
            const QColor pixel = pixmap.toImage().pixelColor(c.size.width() / 2, c.size.height() / 2);
            EXPECT_NEAR(pixel.red(), 200, 12);
            EXPECT_NEAR(pixel.green(), 40, 12);
            EXPECT_NEAR(pixel.blue(), 40, 12);
        }
    }
}

}  // namespace
}  // namespace kittest
