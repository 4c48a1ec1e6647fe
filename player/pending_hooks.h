#pragma once
// Operations of the player that the start-up and the main window call before the parts of the player that
// supply them are built. Each does nothing (or the least that keeps the program usable, as its comment
// says) until its own file takes its place; then it leaves this list.

// Output devices and saved settings.
void ListOutputDevices();
void ApplySavedSettings();
// Effect board: opens the popular category.
void OnEffectsTabClick();
// Play lists.
void LoadPlaylistFiles();
void ShowPlaylistPanel();
void OnListTreeNodeClick(int node);
// The greeting clip.
void PlayGreeting();
// The connectivity probe: false until the probe stands, so no update check runs.
bool IsInternetConnected();
void CheckForUpdate();
// The desktop-lyrics module's start-up.
void RegisterLyricsWindowClass();

// Close, tray and exit.
// Allows the close (as with no stored choice).
bool OnMainWindowCanClose();
// Ends the program with exit code 0 (the saving shut-down joins here).
void OnMainWindowDestroying();
void OnMainWindowMoved();
void OnMainWindowTrayEvent(int kind);
void OnMainCaptionButtonClick(int button);
void OnAvatarMouseDown();
