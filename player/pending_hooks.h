#pragma once
#include <string>

// Operations of the player that the start-up and the main window call before the parts of the player that
// supply them are built. Each does nothing (or the least that keeps the program usable, as its comment
// says) until its own file takes its place; then it leaves this list.

// The desktop-lyrics window object, as the saved settings use it.
// Create with its defaults, SetDragMove(1), SetNoClose(1), SetText(text), Show.
void OpenDesktopLyricsWindow(const std::string& text);
// SetNormalColours(top, bottom, outline, fill mode), then Redraw (also while no window is open).
void SetDesktopLyricsNormalColours(int top, int bottom, int outline, int fillMode);
// SetHighlightColours(top, bottom, outline, fill mode), then Redraw (also while no window is open).
void SetDesktopLyricsHighlightColours(int top, int bottom, int outline, int fillMode);
// The play-mode select routines: hide the mode pop-up, check the mode's button, set gPlayMode and the
// mode button's picture by the look.
void SelectModeSinglePlay();
void SelectModeRepeatOne();
void SelectModeSequential();
void SelectModeListLoop();
void SelectModeShuffle();
// Playback: plays item `index` (from 1) of the song list, from the list that is open.
void PlaySongListItem(int index);
// The lyrics panel: empties its ten boxes.
void ClearLyricLines();
// The greeting clip.
void PlayGreeting();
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
