#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void OpenDesktopLyricsWindow(const std::string&) {}
void SetDesktopLyricsNormalColours(int, int, int, int) {}
bool IsDesktopLyricsWindowCreated() {
    return false;
}
void SetDesktopLyricsText(const std::string&) {}
void ClearLyricLines() {}
void RegisterLyricsWindowClass() {}

void DestroyDesktopLyricsWindow() {}
void OpenSkinWindowModal() {}
void OpenSettingsWindowModal() {}
