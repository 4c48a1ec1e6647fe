#pragma once
// The updater's program entry and start-up.

// Starts the window runtime and the global state, shows the window and runs the message loop; returns 0 when
// the loop ends.
int UpdaterProgramEntry(int argc, char** argv);
// Loads the updater window, not modal.
void ShowUpdaterWindow();
