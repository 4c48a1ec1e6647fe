#pragma once
#include <string>

// Operations of the player that the start-up and the main window call before the parts of the player that
// supply them are built. Each does nothing (or the least that keeps the program usable, as its comment
// says) until its own file takes its place; then it leaves this list.

// The play-mode select routines: hide the mode pop-up, check the mode's button, set gPlayMode and the
// mode button's picture by the look.
void SelectModeSinglePlay();
void SelectModeRepeatOne();
void SelectModeSequential();
void SelectModeListLoop();
void SelectModeShuffle();
// Playback: plays item `index` (from 1) of the song list, from the list that is open.
void PlaySongListItem(int index);
// The playing song's lyrics from the music service into its lyrics file, gLyricsFileText and
// gLyricsFileLines; the lyrics timer at 1000 ms.
void LoadLyrics();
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
