#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"

void OpenDesktopLyricsWindow(const std::string&) {}
void SetDesktopLyricsNormalColours(int, int, int, int) {}
void SetDesktopLyricsHighlightColours(int, int, int, int) {}
void SelectModeSinglePlay() {}
void SelectModeRepeatOne() {}
void SelectModeSequential() {}
void SelectModeListLoop() {}
void SelectModeShuffle() {}
void PlaySongListItem(int) {}
void ClearLyricLines() {}
void PlayGreeting() {}
void RegisterLyricsWindowClass() {}

bool OnMainWindowCanClose() {
    return true;
}
void OnMainWindowDestroying() {
    kit::EndProgram(0);
}
void OnMainWindowMoved() {}
void OnMainWindowTrayEvent(int) {}
void OnMainCaptionButtonClick(int button) {
    // Until the frame's handlers stand, the two custom caption buttons open their windows.
    if (button == 1) {
        OpenSkinWindow();
    } else if (button == 2) {
        OpenSettingsWindow();
    }
}
void OnAvatarMouseDown() {}
