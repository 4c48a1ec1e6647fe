#pragma once
// Files and folders of the player, as program paths (under the program folder).

// The configuration file.
inline constexpr const char* kConfigFile = "\\configuration file\\To configure\\Sonaro配置.ini";
// The skin pictures; a picture's path is this folder followed by its file name.
inline constexpr const char* kSkinFolder = "\\configuration file\\Program skin\\ico\\Sonaro\\";
