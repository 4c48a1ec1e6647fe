#pragma once
// Files and folders of the player, as program paths (under the program folder).
#include <cstddef>

// The configuration file.
inline constexpr const char* kConfigFile = "\\configuration file\\To configure\\Sonaro配置.ini";
// The skin pictures; a picture's path is this folder followed by its file name.
inline constexpr const char* kSkinFolder = "\\configuration file\\Program skin\\ico\\Sonaro\\";

// The most a picture file may hold (a skin, background or splash picture): larger files, and anything that
// is not a regular file, are not read.
inline constexpr std::size_t kMaxPictureBytes = 32u << 20;
