#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void OpenDesktopLyricsWindow(const std::string&) {}
void SetDesktopLyricsHighlightColours(int, int, int, int) {}
void SetDesktopLyricsNormalColours(int, int, int, int) {}
bool IsDesktopLyricsWindowCreated() {
    return false;
}
void SetDesktopLyricsText(const std::string&) {}
void ClearLyricLines() {}
void RegisterLyricsWindowClass() {}

void DestroyDesktopLyricsWindow() {}
