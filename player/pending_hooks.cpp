#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void ListOutputDevices() {}
void ApplySavedSettings() {}
void OnEffectsTabClick() {}
void LoadPlaylistFiles() {}
void ShowPlaylistPanel() {}
void OnListTreeNodeClick(int) {}
void PlayGreeting() {}
bool IsInternetConnected() {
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
