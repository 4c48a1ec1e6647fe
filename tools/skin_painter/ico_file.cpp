/*
 * Encodes a list of images into the bytes of an icon file: a 6-byte header, one 16-byte directory
 * entry per image, then each image's payload in the same order. Images 256 or more pixels wide are
 * stored as PNG and smaller ones as 32-bit bitmaps with an AND mask. Each entry's offset is the
 * running sum of the payload sizes before it.
 */
#include "tools/skin_painter/ico_file.h"

#include <QBuffer>
#include <QDataStream>

namespace skin {
namespace {

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A device-independent bitmap as an icon entry holds it: the header gives twice the height (colour rows,
// then the one-bit mask rows), rows run bottom-up.
QByteArray EncodeIconBitmap(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    // Mask rows are padded to whole 32-bit words: a side of 48 gives (48 + 31) / 32 * 4 = 8 bytes,
    // and a side of 16 gives 4.
    const int maskStride = ((width + 31) / 32) * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The header is 40 bytes with compression 0; its size field for 16 by 16 is 16 * 16 * 4 + 4 *
    // 16 = 1088.
    out << quint32(40) << qint32(width) << qint32(height * 2) << quint16(1) << quint16(32) << quint32(0)
        << quint32(width * height * 4 + maskStride * height) << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) == 0) {
                // A set bit marks a fully transparent pixel, with the leftmost pixel in the high
                // bit: x = 10 sets 0x20 in byte 1.
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.writeRawData(mask.constData(), mask.size());
    }
    return bytes;
}

}  // namespace

QByteArray EncodeIcoFile(const QList<QImage>& images) {
    QList<QByteArray> payloads;
    for (const QImage& image : images) {
        payloads.append(image.width() >= 256 ? EncodePng(image) : EncodeIconBitmap(image));
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Payloads start after the header and the directory: four images give 6 + 16 * 4 = 70.
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        // A side of 256 is written as 0 in the one-byte fields.
        out << quint8(image.width() >= 256 ? 0 : image.width())
            << quint8(image.height() >= 256 ? 0 : image.height()) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(payloads[i].size()) << offset;
        offset += payloads[i].size();
    }
    for (const QByteArray& payload : payloads) {
        out.writeRawData(payload.constData(), payload.size());
    }
    return bytes;
}

}  // namespace skin
