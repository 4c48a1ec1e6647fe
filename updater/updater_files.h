#pragma once
// Files of the updater's folder (the player's folder), as program paths, and the player's program name.
#include "player/player_files.h"

// The configuration file the player writes; the updater only reads it.
inline constexpr const char* kUpdaterConfigFile = kConfigFile;
inline constexpr const char* kUpdaterBackgroundPicture =
    "\\configuration file\\Program skin\\ico\\Sonaro\\启动图片\\升级图\\助手升级底图.png";
// The download goes into this file and is renamed to the package once complete.
inline constexpr const char* kDownloadFile = "\\XXX.tmp";
inline constexpr const char* kPackageFile = "\\Sonaro更新包";
// What an earlier update may have left; removed before every check.
inline constexpr const char* kLeftoverFiles[] = {
    "\\XXX.tmp",          "\\XXX(1).tmp",       "\\XXX(1).tmp.tmp", "\\XXX.tmp.tmp",
    "\\Sonaro更新包.tmp", "\\Sonaro更新包.exe", "\\Sonaro更新包",
};
// The player's program file name, by which its process is found.
inline constexpr const char* kPlayerProgramName = "Sonaro";
