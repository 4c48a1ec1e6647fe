#pragma once
// The configuration file of the player and the updater: one read and one write over the profile functions,
// with no cache (every use reads the file again, every change writes it at once), and the rule that turns a
// stored text into a number. The sections and keys in use are named below. Texts are GBK.
#include <optional>
#include <string>
#include <string_view>

// The value of `key` in `section` of the file, or `defaultValue` when the file, the section or the key is
// missing. Leading characters with a code of 32 or less are removed from the file, the section and the key
// first; when one of them is then empty the result is "" and the file is not touched.
std::string ReadConfiguration(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view defaultValue = "");

// With a value (an empty one too) sets the key; without a value deletes the key; without a key deletes the
// whole section. Nobody looks at the result, so there is none.
void WriteConfiguration(std::string_view file, std::string_view section,
                        std::optional<std::string_view> key = std::nullopt,
                        std::optional<std::string_view> value = std::nullopt);

// The runtime's text-to-integer rule: an optional sign and the leading decimal digits; an empty or
// non-numeric text gives 0. Values beyond the integer range stop at its ends.
int TextToInteger(std::string_view text);

// Sections and keys (the file itself: kConfigFile of player/player_files.h).
namespace config {
inline constexpr const char* kVersionSection = "程序版本";
inline constexpr const char* kInstalledVersionKey = "当前版本";
inline constexpr const char* kPublishedVersionKey = "服务器版本";
inline constexpr const char* kOutputSection = "音频输出";
inline constexpr const char* kOutputChannelKey = "当前使用通道";
inline constexpr const char* kCacheFolderSection = "缓存目录";
inline constexpr const char* kDownloadFolderSection = "下载目录";
inline constexpr const char* kFolderKey = "当前使用目录";
inline constexpr const char* kVolumeSection = "Sonaro音量";
inline constexpr const char* kVolumeKey = "当前使用音量";
inline constexpr const char* kPlayModeSection = "Sonaro播放模式";
inline constexpr const char* kPlayModeKey = "当前使用模式";
inline constexpr const char* kDesktopLyricsSection = "桌面歌词";
inline constexpr const char* kDesktopLyricsKey = "开关选项";
inline constexpr const char* kTransparencySection = "透明度";
inline constexpr const char* kPanelTransparencyKey = "列表透明度";
inline constexpr const char* kWindowAlphaKey = "皮肤透明度";
inline constexpr const char* kSkinSection = "窗口皮肤";
inline constexpr const char* kLyricsColourKey = "歌词底色";
inline constexpr const char* kSkinPictureKey = "皮肤";
inline constexpr const char* kBackgroundColourKey = "底色";
inline constexpr const char* kGreetingSection = "助手问候音";
inline constexpr const char* kGreetingKey = "是否播放";
inline constexpr const char* kCloseSection = "关闭主面板时";
inline constexpr const char* kCloseKey = "是否退出程序";
}  // namespace config
