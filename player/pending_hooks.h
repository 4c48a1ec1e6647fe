#pragma once
#include <string>

// Operations of the player that the start-up and the main window call before the parts of the player that
// supply them are built. Each does nothing (or the least that keeps the program usable, as its comment
// says) until its own file takes its place; then it leaves this list.

// The favourites: adds the current hash with the chosen display name unless it is there, saves the list
// and shows the red heart (the least the like button needs; the song-list menus bring the rest).
void OnAddToFavouritesMenuClick();
// The greeting clip.
void PlayGreeting();

// Close, tray and exit.
// Allows the close (as with no stored choice).
bool OnMainWindowCanClose();
// Ends the program with exit code 0 (the saving shut-down joins here).
void OnMainWindowDestroying();
void OnMainWindowMoved();
void OnMainWindowTrayEvent(int kind);
void OnMainCaptionButtonClick(int button);
void OnAvatarMouseDown();
