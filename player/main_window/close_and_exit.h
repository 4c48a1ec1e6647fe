#pragma once
// Closing the main window, the notification-area icon and its menu "软件菜单", the end of the program with
// its saving shut-down, the caption buttons, dragging by the artist picture, and the greeting and farewell
// clips.
#include "platform/kit/window.h"

// The close request: true lets the window close (and the program end); with the stored choice "不退出" the
// window goes to the notification area (or is only minimised when its icon does not show there) and false
// is returned.
bool OnMainWindowCanClose();
// Kind 1 (left click) brings the window back, centred; kind 3 (right click) pops up "软件菜单".
void OnMainWindowTrayEvent(int kind);
void OnFeedbackMenuClick();
void OnExitMenuClick();
// The end of the program: the saving shut-down, then exit code 0. Runs once; later calls do nothing.
void OnMainWindowDestroying();
// Destroys the desktop lyrics, saves both lists, plays the farewell, writes the play mode, waits 2000 ms
// while the farewell sounds, then stops and frees every stream and releases the sound devices. True.
bool ShutdownAndSave();
// Caption button 1 opens the skin window, 2 the settings window, both modal; 3 and 4 are the frame's own.
void OnMainCaptionButtonClick(int button);
// Drags the window while the left button stays down on the artist picture.
void OnAvatarMouseDown();
void OnMainWindowMoved();
// The greeting clip at the end of the start-up.
void PlayGreeting();

// Binds the items of "软件菜单" to their handlers.
void AttachTrayMenuHandlers(kit::Window& window);

// The clips, as program paths, and their volume.
inline constexpr const char* kGreetingClip = "\\Sound\\萝莉音效\\我喜欢你.mp3";
inline constexpr const char* kFarewellClip = "\\Sound\\萝莉音效\\告别拜拜.mp3";
inline constexpr float kClipVolume = 0.02f;
inline constexpr int kFarewellWaitMs = 2000;
