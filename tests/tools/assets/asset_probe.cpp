/*
 * Wraps std::filesystem and Qt image decoding in plain types. The file helpers turn errors into
 * empty results: a missing path gives empty bytes, false, or an empty list. The decoders load the
 * bytes into an in-memory QBuffer and read through QImageReader. Decode then fills a DecodedImage
 * from the picture the reader is positioned on.
 */
#include "tests/tools/assets/asset_probe.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetprobe {
namespace {

DecodedImage Decode(QImageReader& reader) {
    DecodedImage result;
    result.format = reader.format().toStdString();
    const QImage image = reader.read();
    // A null image marks failure. Width and height then stay 0, and hasAlpha stays false.
    result.ok = !image.isNull();
    result.width = image.width();
    result.height = image.height();
    result.hasAlpha = image.hasAlphaChannel();
    if (!result.ok) {
        result.error = reader.errorString().toStdString();
    }
    return result;
}

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::vector<FolderEntry> ListFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder gives an empty list instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        entries.push_back({entry.path().string(), entry.is_regular_file()});
    }
    return entries;
}

DecodedImage DecodeImage(const std::string& bytes) {
    QBuffer buffer;
    buffer.setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Decode(reader);
}

std::vector<DecodedImage> DecodeAllImages(const std::string& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    std::vector<DecodedImage> images;
    // A file the reader cannot parse may report zero pictures, which leaves the vector empty.
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) {
            // A picture the reader cannot reach still gets a failed entry, so each entry's index
            // stays equal to its picture number.
            images.push_back({false, format, 0, 0, false, "cannot reach picture " + std::to_string(i)});
            continue;
        }
        images.push_back(Decode(reader));
    }
    return images;
}

bool SamePixels(const std::string& a, const std::string& b) {
    QImage first;
    QImage second;
    if (!first.loadFromData(QByteArray(a.data(), static_cast<qsizetype>(a.size()))) ||
        !second.loadFromData(QByteArray(b.data(), static_cast<qsizetype>(b.size())))) {
        return false;
    }
    // Both images are converted to ARGB32 first, so the same pixels stored in different formats
    // still compare equal. QImage equality compares size and pixels.
    return first.convertToFormat(QImage::Format_ARGB32) == second.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace assetprobe
