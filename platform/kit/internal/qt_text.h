#pragma once
// GBK <-> Qt at the kit's edge, and pictures from bytes. Only the kit's sources include this.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace kit::detail {

inline QString ToQt(std::string_view gbk) {
    return QString::fromStdString(codepage::GbkToUtf8(gbk));
}
inline std::string FromQt(const QString& text) {
    return codepage::Utf8ToGbk(text.toStdString());
}

// Label texts keep "\r\n" as given; the widget shows them as line breaks.
inline QString ToQtDisplay(std::string_view gbk) {
    QString text = ToQt(gbk);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The picture format that the bytes' signature names, or null when it names none that Qt reads.
inline const char* PictureFormat(const std::string& bytes) {
    static const struct {
        std::string_view signature;
        const char* format;
    } kSignatures[] = {
        {"\x89PNG\r\n\x1A\n", "png"},
        {"\xFF\xD8\xFF", "jpeg"},
        {"GIF87a", "gif"},
        {"GIF89a", "gif"},
        {"BM", "bmp"},
        {std::string_view("\0\0\1\0", 4), "ico"},
    };
    for (const auto& known : kSignatures) {
        if (std::string_view(bytes).substr(0, known.signature.size()) == known.signature) {
            return known.format;
        }
    }
    return nullptr;
}

// The first picture of an icon file when it is stored as PNG (as the icon reader would give it), else empty:
// read here, since Qt's icon reader guesses the format of each picture it holds and so loads every plug-in.
inline std::string_view FirstIconPng(std::string_view bytes) {
    constexpr std::size_t kHeader = 6, kEntry = 16;
    if (bytes.size() < kHeader + kEntry) {
        return {};
    }
    const auto at = [&](std::size_t offset) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 3])) << 24;
    };
    const std::uint32_t size = at(kHeader + 8), offset = at(kHeader + 12);
    if (offset > bytes.size() || size > bytes.size() - offset) {
        return {};
    }
    const std::string_view picture = bytes.substr(offset, size);
    return picture.substr(0, 8) == "\x89PNG\r\n\x1A\n" ? picture : std::string_view();
}

// Empty or undecodable bytes give a null image. A picture whose signature names its format is read by that
// format's reader alone: left to guess, Qt loads and asks every picture plug-in first, which costs the
// start-up its first picture's time and the plug-ins' memory. Anything else is left to Qt's guess.
inline QImage ImageFromBytes(const std::string& bytes) {
    QImage image;
    if (bytes.empty()) {
        return image;
    }
    if (const char* format = PictureFormat(bytes)) {
        std::string_view picture = bytes;
        if (std::string_view(format) == "ico") {
            if (const std::string_view png = FirstIconPng(bytes); !png.empty()) {
                picture = png;
                format = "png";
            }
        }
        QByteArray data = QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
        if (!image.isNull()) {
            return image;
        }
    }
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

// Empty or undecodable bytes give a null pixmap.
inline QPixmap PixmapFromBytes(const std::string& bytes) {
    return QPixmap::fromImage(ImageFromBytes(bytes));
}

inline QColor ColourFromArgb(std::uint32_t argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

}  // namespace kit::detail
