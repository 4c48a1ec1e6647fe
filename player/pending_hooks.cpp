#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void OpenDesktopLyricsWindow(const std::string&) {}
void SetDesktopLyricsNormalColours(int, int, int, int) {}
void SelectModeSinglePlay() {}
void SelectModeRepeatOne() {}
void SelectModeSequential() {}
void SelectModeListLoop() {}
void SelectModeShuffle() {}
void LoadPlaylistFiles() {}
void ShowPlaylistPanel() {}
void OnListTreeNodeClick(int) {}
bool IsInternetConnected() {
    return false;
}
void CheckForUpdate() {}
void RegisterLyricsWindowClass() {}

void DestroyDesktopLyricsWindow() {}
bool SaveListFile(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) {
    return true;
}
void OpenSkinWindowModal() {}
void OpenSettingsWindowModal() {}
