#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void OpenDesktopLyricsWindow(const std::string&) {}
void SetDesktopLyricsNormalColours(int, int, int, int) {}
void SelectModeSinglePlay() {}
void SelectModeRepeatOne() {}
void SelectModeSequential() {}
void SelectModeListLoop() {}
void SelectModeShuffle() {}
void PlaySongListItem(int) {}
void ClearLyricLines() {}
void RegisterLyricsWindowClass() {}

void DestroyDesktopLyricsWindow() {}
void OpenSkinWindowModal() {}
void OpenSettingsWindowModal() {}
