#pragma once
// The effect board of the main window: six category buttons over a grid of pads, each pad one clip file
// of its category's folder under "\Sound\", played with one click beside the music; the user's own
// category "自定义音效" takes imported clips and copies of other pads.
#include <string>
#include <string_view>

namespace kit {
class Window;
}

// Binds the board's controls and menus of the main window to the handlers below.
void AttachEffectBoardHandlers(kit::Window& window);

void OnEffectsTabClick();
void LayoutEffectsArea();
void OnHotEffectsButtonClick();
void OnMoodEffectsButtonClick();
void OnCuteEffectsButtonClick();
void OnGirlEffectsButtonClick();
void OnScumbagEffectsButtonClick();
void OnCustomEffectsButtonClick();
void FillEffectPads();
// The text after the last separator of a path ("\" on the desktop platform, "/" here), found by the
// character walk: the second byte "\" of a character such as 乗 separates nothing.
std::string FileNameOf(const std::string& path);
// The name without its last extension ("song.final.mp3" -> "song.final"); a name without "." unchanged.
std::string StripExtension(std::string_view name);
void OnEffectPadClick(int pad);
void ImportCustomEffects();
void OnEffectPadHover(int pad);
void OnEffectPadRightClick(int pad, int element);
void OnAddToCustomMenuClick();
void OnDeleteEffectMenuClick();
void OnDeleteAllEffectsMenuClick();
void OnStopEffectButtonClick();

// The volume of a clip for a volume-slider position (0 loudest, 100 silent): the music's volume + 0.1.
float EffectVolume(int sliderPosition);

// The user's own category and its folder.
inline constexpr const char* kCustomEffects = "自定义音效";
inline constexpr const char* kCustomEffectsFolder = "\\Sound\\自定义音效";
