#pragma once
// Writes an icon file (.ico) holding several sizes of one picture. Sizes below 256 are stored as 32-bit
// bitmaps with their mask, 256 as PNG, as icon files usually do.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace skin {

QByteArray EncodeIcoFile(const QList<QImage>& images);

}  // namespace skin
