#pragma once
// The main window's creation: the whole initialisation of the player, in its fixed order, with the
// progress lines in the splash window.
#include <string>

#include "platform/kit/tooltip.h"

// The handler of the main window's created event.
void OnMainWindowCreated();
// True when this is the only running instance. Otherwise tells the user, ends the program with exit code 0
// and returns false (the caller stops at once).
bool EnsureSingleInstance();
void CreateFoldersAndDecorate();
void SetTrayIcon();
// The tooltip's set-up of the player (500 ms, 10000 ms, offset -31, -31), also used by the skin window.
kit::TooltipSettings PlayerTooltipSettings();

// The splash label after progress step n (1 to 9): the lines so far joined by "\r\n".
std::string ProgressText(int step);
// Writes that text into the splash window, when there is one.
void ShowProgress(int step);
// The text that replaces the progress lines at the end of the start-up.
std::string WelcomeText();

// The data folders made at every start, in their order.
extern const char* const kDataFolders[9];
