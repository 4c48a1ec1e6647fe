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
// Whether the desktop-lyrics window is created (false until it is built), and the text it shows at once.
bool IsDesktopLyricsWindowCreated();
void SetDesktopLyricsText(const std::string& text);
// The lyrics panel: empties its ten boxes.
void ClearLyricLines();
// The favourites: adds the current hash with the chosen display name unless it is there, saves the list
// and shows the red heart (the least the like button needs; the song-list menus bring the rest).
void OnAddToFavouritesMenuClick();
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
