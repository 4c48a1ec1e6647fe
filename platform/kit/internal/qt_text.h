#pragma once
// GBK <-> Qt at the kit's edge, and pictures from bytes. Only the kit's sources include this.
#include <QColor>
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

// Empty or undecodable bytes give a null pixmap.
inline QPixmap PixmapFromBytes(const std::string& bytes) {
    QPixmap pixmap;
    if (!bytes.empty()) {
        pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    }
    return pixmap;
}

inline QColor ColourFromArgb(std::uint32_t argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

}  // namespace kit::detail
