#pragma once
// The updater's check: the clean-up of an earlier update's leftovers, the version page, the decision between
// a failure, "up to date" and the download, and the window's button.
#include <string>

// The handler of the window's creation: always on top, the picture look with the background picture, then
// the check.
void OnUpdaterWindowCreated();
// The clean-up, the check and, when an update is due, the start of the download.
void RunUpdateCheck();
// The button: destroys the window, which ends the updater.
void OnUpdaterButtonClick();
// The window is going (its button or its frame): the updater ends with exit code 0.
void OnUpdaterWindowDestroying();
// Destroys the window and ends the updater.
void DestroyUpdaterWindow();

// The texts of the check.
std::string ManualDownloadText();
std::string UpToDateText();
