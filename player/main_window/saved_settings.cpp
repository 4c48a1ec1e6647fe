/*
 * Reads the configuration file once at start-up and puts the stored volume, desktop-lyrics state,
 * play mode, panel transparency, window alpha, lyrics colour and look onto the main window. Each
 * Setting call reads the file again through ReadConfiguration, and a missing key gives the default
 * text passed in. The look setters below are shared with other callers. StoreSetting and
 * ForgetSetting create the configuration folder before each write, so the write has a place to go.
 */
#include "player/main_window/saved_settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/files/files.h"
#include "player/globals.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/main_window.h"
#include "player/main_window/playback.h"
#include "player/main_window/skin_pictures.h"
#include "player/player_files.h"
#include "services/config/configuration.h"

namespace {

std::string Setting(const char* section, const char* key, const char* defaultValue = "") {
    return ReadConfiguration(kConfigFile, section, key, defaultValue);
}

// Colours are stored as signed decimal integers of their 32 bits.
std::uint32_t ColourBits(int stored) {
    // The cast keeps all 32 bits: a stored -1 becomes 0xFFFFFFFF.
    return static_cast<std::uint32_t>(stored);
}

struct StoredMode {
    const char* text;
    void (*select)();
};

// These are the texts EndOfSongRule compares, so one stored text chooses the mode's selector, its
// button picture "<text>白.png" and gPlayMode at once.
const StoredMode kModes[] = {
    {"单曲播放", SelectModeSinglePlay}, {"单曲循环", SelectModeRepeatOne}, {"顺序播放", SelectModeSequential},
    {"列表循环", SelectModeListLoop},   {"随机播放", SelectModeShuffle},
};

void ApplyVolume() {
    kit::Slider& volume = Main().Get<kit::Slider>("滑块条_音量");
    const int position = TextToInteger(Setting(config::kVolumeSection, config::kVolumeKey));
    // Position and filled value are set equal, as OnVolumeSliderChanged also keeps them.
    volume.SetPosition(position);
    volume.SetFilledValue(position);
}

void ApplyDesktopLyrics() {
    const std::string state = Setting(config::kDesktopLyricsSection, config::kDesktopLyricsKey);
    kit::SuperButton& button = Main().Get<kit::SuperButton>("超级按钮_歌词");
    // Only "词禁" also opens the desktop lyrics. Any other stored text leaves the button with the
    // picture the start-up gave it.
    if (state == "词显") {
        button.SetPicture(ReadSkinPicture("词显白.png"));
    } else if (state == "词禁") {
        button.SetPicture(ReadSkinPicture("词禁白.png"));
        OpenDesktopLyrics();
    }
}

// When no text matches, the play-mode button and gPlayMode stay as they were.
void ApplyPlayMode() {
    for (const StoredMode& mode : kModes) {
        // The key is read again before each comparison, as every use reads the file.
        if (Setting(config::kPlayModeSection, config::kPlayModeKey) != mode.text) {
            continue;
        }
        Main()
            .Get<kit::SuperButton>("超级按钮_播放模式")
            .SetPicture(ReadSkinPicture(std::string(mode.text) + "白.png"));
        mode.select();
        G().gPlayMode = mode.text;
        return;
    }
}

void ApplyLook() {
    // A stored picture path wins over a stored colour; the colour is read only when no path is
    // stored.
    if (!Setting(config::kSkinSection, config::kSkinPictureKey).empty()) {
        // A picture that cannot be shown (gone, not a regular file, too large, not a picture) leaves the
        // picture look without a picture, as a missing file does.
        ApplyPictureLook(ReadBackgroundPicture(Setting(config::kSkinSection, config::kSkinPictureKey)));
        return;
    }
    const std::string colour = Setting(config::kSkinSection, config::kBackgroundColourKey);
    if (!colour.empty()) {
        ApplyColourLook(ColourBits(TextToInteger(colour)));
    }
}

}  // namespace

void ApplySavedSettings() {
    ApplyVolume();
    ApplyDesktopLyrics();
    ApplyPlayMode();

    ApplyPanelTransparency(
        TextToInteger(Setting(config::kTransparencySection, config::kPanelTransparencyKey, "255")));
    // A hand-edited or older value (up to 305, or below 50) is brought into the range the slider can set.
    ApplyWindowAlpha(TextToInteger(Setting(config::kTransparencySection, config::kWindowAlphaKey, "255")));

    // Read before ApplyLook and given to the desktop lyrics after it, as the same value for both
    // normal colours.
    const int lyricsColour =
        TextToInteger(Setting(config::kSkinSection, config::kLyricsColourKey, "-146382"));
    ApplyLook();
    G().gDesktopLyrics->SetNormalColours(lyricsColour, lyricsColour, 0, 1);
    G().gDesktopLyrics->Redraw();
}

int ClampWindowAlpha(int alpha) {
    // 30 becomes 50, 305 becomes 255, and 120 stays.
    return std::clamp(alpha, kLowestWindowAlpha, 255);
}

std::string ReadBackgroundPicture(std::string_view gbkPath) {
    std::string bytes = files::ReadRegularFile(gbkPath, static_cast<std::size_t>(kMaxBackgroundPictureBytes));
    return kit::IsDecodablePicture(bytes) ? bytes : std::string();
}

void EnsureConfigurationFolder() {
    // The parent folder is made first, so the second call has a place to create in.
    files::CreateFolder("\\configuration file");
    files::CreateFolder("\\configuration file\\To configure");
}

void StoreSetting(const char* section, const char* key, std::string_view value) {
    EnsureConfigurationFolder();
    WriteConfiguration(kConfigFile, section, key, value);
}

void ForgetSetting(const char* section, const char* key) {
    EnsureConfigurationFolder();
    WriteConfiguration(kConfigFile, section, key);
}

// 0x00336699 gives red 0x99, green 0x66 and blue 0x33, so the result is 0xFF996633.
std::uint32_t ArgbFromColorRef(int colorRef) {
    const auto bits = static_cast<std::uint32_t>(colorRef);
    const std::uint32_t red = bits & 0xFF;
    const std::uint32_t green = (bits >> 8) & 0xFF;
    const std::uint32_t blue = (bits >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

void ApplyColourLook(std::uint32_t argb) {
    kit::SkinControl& skin = Main().Window().Skin();
    skin.SetLook(7);
    skin.SetBackgroundColour(argb);
}

void ApplyPictureLook(std::string pictureBytes) {
    kit::SkinControl& skin = Main().Window().Skin();
    // Look 3 is set and the colour cleared before the picture is moved in; pictureBytes is not
    // used after the move.
    skin.SetLook(3);
    skin.SetBackgroundColour(0);
    skin.SetBackgroundPicture(std::move(pictureBytes));
}

void ApplyPanelTransparency(int value) {
    Main().Get<kit::GroupBox>("分组框_底部").SetTransparency(value);
    Main().Get<kit::GroupBox>("分组框_列表和歌词").SetTransparency(value);
}

void ApplyWindowAlpha(int alpha) {
    Main().Window().Skin().SetAlpha(ClampWindowAlpha(alpha));
}
