#pragma once
// Hover feedback of the main window: the buttons, sliders and search box turn the window's pointer into the
// hand (the text cursor over the search box) and pop the tooltip up below the pointer with a short hint on
// entering; leaving brings the arrow back and closes the tip. The caption buttons of the frame show their
// names the same way.
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Window;
}

// Binds the enter and leave events of the main window's controls and the frame's caption hover.
void AttachHoverHandlers(kit::Window& window);

// The hint of a button whose picture shows its state: the text of the first group that holds a picture file
// (read from disk now, in order, stopping at the first match) with exactly the button's bytes; "" when none
// does. A missing file and a button without a picture match nothing.
struct PictureHint {
    std::vector<std::string> files;  // skin picture file names
    std::string text;
};
std::string HintByPicture(const std::string& picture, const std::vector<PictureHint>& hints);

void OnPrevButtonMouseEnter();
void OnPrevButtonMouseLeave();
void OnPlayButtonMouseEnter();
void OnPlayButtonMouseLeave();
void OnNextButtonMouseEnter();
void OnNextButtonMouseLeave();
void OnLikeButtonMouseEnter();
void OnLikeButtonMouseLeave();
void OnDownloadButtonMouseEnter();
void OnDownloadButtonMouseLeave();
void OnDesktopLyricsButtonMouseEnter();
void OnDesktopLyricsButtonMouseLeave();
void OnPlayModeButtonMouseEnter();
void OnPlayModeButtonMouseLeave();
void OnVolumeButtonMouseEnter();
void OnVolumeButtonMouseLeave();
void OnProgressSliderMouseEnter();
void OnProgressSliderMouseLeave();
void OnVolumeSliderMouseEnter();
void OnStopEffectButtonMouseEnter();
void OnStopEffectButtonMouseLeave();
void OnSearchBoxMouseEnter();
void OnSearchBoxMouseLeave();
void OnSearchButtonMouseEnter();
void OnSearchButtonMouseLeave();
void OnPlaylistTabMouseEnter();
void OnPlaylistTabMouseLeave();
void OnDownloadListTabMouseEnter();
void OnDownloadListTabMouseLeave();
void OnFullLyricsTabMouseEnter();
void OnFullLyricsTabMouseLeave();
void OnMusicTabMouseEnter();
void OnMusicTabMouseLeave();
void OnEffectsTabMouseEnter();
void OnEffectsTabMouseLeave();
void OnHotEffectsButtonMouseEnter();
void OnHotEffectsButtonMouseLeave();
void OnMoodEffectsButtonMouseEnter();
void OnMoodEffectsButtonMouseLeave();
void OnCuteEffectsButtonMouseEnter();
void OnCuteEffectsButtonMouseLeave();
void OnGirlEffectsButtonMouseEnter();
void OnGirlEffectsButtonMouseLeave();
void OnScumbagEffectsButtonMouseEnter();
void OnScumbagEffectsButtonMouseLeave();
void OnCustomEffectsButtonMouseEnter();
void OnCustomEffectsButtonMouseLeave();
// index: the caption button under the pointer from 1; below 1 when the pointer is on none.
void OnMainCaptionButtonHover(int index);
