#pragma once
// The start-up's update check and the hand-over to the updater.
#include <string>

// Reads the version page, stores the published version and, when it is newer than the installed one, offers
// the update; on "立即更新" starts the updater. Called once at the end of the start-up, only after the
// connectivity probe succeeded.
void CheckForUpdate();

// The offer's text.
extern const char* const kUpdateOfferText;

// The updater's program path under the program folder.
inline constexpr const char* kUpdaterProgramFile = "\\Sonaro更新";

// Starts the updater from the program folder without arguments and without waiting (no shell). False when it
// could not be started; callers do not report that. The settings window's update button calls it too.
bool StartUpdater();
