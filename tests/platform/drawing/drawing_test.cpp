// The drawing layer: families of the desktop platform drawn by installed Chinese fonts, fonts, text paths
// with line breaks, and the layered window's picture.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QString>

#include "platform/drawing/graphics.h"
#include "platform/drawing/internal/drawing_impl.h"
#include "platform/drawing/layered_window.h"
#include "platform/drawing/testing.h"
#include "platform/kit/runtime.h"

namespace {

class DrawingTest : public ::testing::Test {
  protected:
    // Every test here needs the application object before it creates fonts, bitmaps or windows.
    void SetUp() override { kit::EnsureApplication(); }
    // TearDown runs even after a failed assertion, so the reset follows every test, including the
    // one that installs a font filter.
    void TearDown() override { drawing::testing::ResetAll(); }
};

TEST_F(DrawingTest, PlatformFamiliesAreDrawnByInstalledChineseFonts) {
    for (const char16_t* name : {u"微软雅黑", u"楷体", u"黑体", u"宋体", u"Tahoma"}) {
        const auto family = drawing::FontFamily::FromName(name);
        ASSERT_NE(family, nullptr) << QString::fromUtf16(name).toStdString();
        // Name keeps the platform name that was asked for. InstalledName gives the family actually
        // used for drawing.
        EXPECT_EQ(family->Name(), name);
        const QString installed = QString::fromStdString(family->InstalledName());
        EXPECT_TRUE(QFontDatabase::hasFamily(installed));
        EXPECT_TRUE(QFontDatabase::writingSystems(installed).contains(QFontDatabase::SimplifiedChinese))
            << installed.toStdString();
    }
    // An installed family is taken as it is; a name nobody has gives nothing.
    const auto wqy = drawing::FontFamily::FromName(u"WenQuanYi Zen Hei");
    ASSERT_NE(wqy, nullptr);
    EXPECT_EQ(wqy->InstalledName(), "WenQuanYi Zen Hei");
    EXPECT_EQ(drawing::FontFamily::FromName(u"No Such Family 12345"), nullptr);
    EXPECT_EQ(drawing::FontFamily::FromName(u""), nullptr);
    // A test can take a family away.
    drawing::testing::SetFontFilter([](std::u16string_view name) { return name != u"黑体"; });
    EXPECT_EQ(drawing::FontFamily::FromName(u"黑体"), nullptr);
    EXPECT_NE(drawing::FontFamily::FromName(u"宋体"), nullptr);
}

TEST_F(DrawingTest, FontsNeedAPositiveSize) {
    const auto family = drawing::FontFamily::FromName(u"黑体");
    ASSERT_NE(family, nullptr);
    // A size of zero or below gives no font.
    EXPECT_EQ(drawing::Font::Create(*family, 0, 0), nullptr);
    EXPECT_EQ(drawing::Font::Create(*family, -3, 0), nullptr);
    // The extra 64 is a bit outside the style bits, so it must be dropped.
    const auto font = drawing::Font::Create(*family, 24, drawing::kFontBold | 64);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Size(), 24.0f);
    EXPECT_EQ(font->Style(), drawing::kFontBold) << "only the three style bits";
}

TEST_F(DrawingTest, LineBreaksMakeLinesAndMeasureTheWidest) {
    const auto family = drawing::FontFamily::FromName(u"黑体");
    const auto font = drawing::Font::Create(*family, 20, 0);
    drawing::Bitmap bitmap(400, 200);
    drawing::Graphics graphics(bitmap);
    const drawing::StringFormat format{drawing::kStringFormatNoWrap, 1, 0};
    // One line of three characters is the reference for width and height.
    const drawing::RectF one = graphics.MeasureString(u"一二三", *font, {}, format);
    // All three line-break forms, "\r\n", "\n" and a lone "\r", must make exactly two lines. The
    // width is that of the widest line, and the height is twice one line's.
    for (const char16_t* text : {u"一二三\r\n一", u"一\n一二三", u"一二三\r一"}) {
        const drawing::RectF two = graphics.MeasureString(text, *font, {}, format);
        EXPECT_FLOAT_EQ(two.width, one.width);
        EXPECT_FLOAT_EQ(two.height, 2 * one.height);
    }
    // Each line is centred in the box: the short line's ink lies in the middle of the long one's.
    drawing::Path path;
    // The box starts at x 100 and is exactly as wide as the long line. If each line is centred,
    // the ink's centre lies at 100 + one.width / 2, within 2 pixels.
    path.AddString(u"一二三\r\n一", *family, 0, 20, {100, 50, one.width, 2 * one.height}, format);
    ASSERT_FALSE(path.IsEmpty());
    const QRectF bounds = path.Data().Outline().boundingRect();
    // The outline is taller than one line, so both lines were added to the path.
    EXPECT_GT(bounds.height(), one.height);
    EXPECT_NEAR(bounds.center().x(), 100 + one.width / 2, 2);
}

TEST_F(DrawingTest, WindowTakesThePictureAndItsSize) {
    drawing::LayeredWindow::Options options;
    options.title = "test";
    options.width = 200;
    options.height = 50;
    // The window is created at 200 by 50, but the checks below expect it to take the picture's 300
    // by 60 once updated.
    auto window = drawing::LayeredWindow::Create(options);
    ASSERT_NE(window, nullptr);
    drawing::Bitmap picture(300, 60);
    {
        drawing::Graphics graphics(picture);
        // The filled square covers x and y from 10 to 30, so pixel (15, 15) lies inside it and
        // (50, 15) lies outside it.
        graphics.FillRectangle(drawing::Brush::Solid(0xFF102030), {10, 10, 20, 20});
    }
    window->Update(picture);
    const drawing::Rect rect = window->WindowRect();
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 60);
    EXPECT_EQ(window->Picture().Pixel(15, 15), 0xFF102030u);
    // Input is taken only where the picture has been painted.
    EXPECT_TRUE(drawing::testing::TakesInputAt(*window, 15, 15));
    EXPECT_FALSE(drawing::testing::TakesInputAt(*window, 50, 15));
    // An empty picture lets the mouse through everywhere.
    window->Update(drawing::Bitmap(300, 60));
    EXPECT_FALSE(drawing::testing::TakesInputAt(*window, 15, 15));
    EXPECT_TRUE(window->Destroy());
    EXPECT_FALSE(window->IsWindow());
    // A second Destroy on a window already destroyed returns false.
    EXPECT_FALSE(window->Destroy());
    // Default options leave the size at zero, so no window is created.
    EXPECT_EQ(drawing::LayeredWindow::Create(drawing::LayeredWindow::Options{}), nullptr) << "size 0";
}

}  // namespace
