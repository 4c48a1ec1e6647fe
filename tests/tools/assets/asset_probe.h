#pragma once
// What the shipped-files test needs from the file system and the picture decoders, behind plain types.
// Paths are UTF-8, as on disk.
#include <string>
#include <vector>

namespace assetprobe {

// The whole file, or empty bytes when it is missing.
std::string ReadFile(const std::string& path);
bool IsDirectory(const std::string& path);

struct FolderEntry {
    std::string path;
    bool isFile = false;
};
std::vector<FolderEntry> ListFolder(const std::string& path);

struct DecodedImage {
    bool ok = false;
    std::string format;  // as the decoder names it: "png", "ico"
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::string error;
};

// Decodes the first picture of the bytes, recognising the format from the bytes themselves.
DecodedImage DecodeImage(const std::string& bytes);
// Decodes every picture of a multi-picture file (icon files) of the given format.
std::vector<DecodedImage> DecodeAllImages(const std::string& bytes, const char* format);
// True when both decode and show the same pixels.
bool SamePixels(const std::string& a, const std::string& b);

}  // namespace assetprobe
