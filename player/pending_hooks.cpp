#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void OpenDesktopLyricsWindow(const std::string&) {}
void SetDesktopLyricsNormalColours(int, int, int, int) {}
bool IsDesktopLyricsWindowCreated() {
    return false;
}
void SetDesktopLyricsText(const std::string&) {}
void ClearLyricLines() {}
void OnAddToFavouritesMenuClick() {}
void ScrollSongListToCurrent() {}
void LoadPlaylistFiles() {}
void ShowPlaylistPanel() {}
void OnListTreeNodeClick(int) {}
void PlayGreeting() {}
bool IsInternetConnectedAtStartup() {
    return false;
}
void CheckForUpdate() {}
void RegisterLyricsWindowClass() {}

bool OnMainWindowCanClose() {
    return true;
}
void OnMainWindowDestroying() {
    kit::EndProgram(0);
}
void OnMainWindowMoved() {}
void OnMainWindowTrayEvent(int) {}
void OnMainCaptionButtonClick(int) {}
void OnAvatarMouseDown() {}
