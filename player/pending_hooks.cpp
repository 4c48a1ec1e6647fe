#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"

void SelectModeSinglePlay() {}
void SelectModeRepeatOne() {}
void SelectModeSequential() {}
void SelectModeListLoop() {}
void SelectModeShuffle() {}
void PlaySongListItem(int) {}
void PlayGreeting() {}
void LoadLyrics() {}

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
