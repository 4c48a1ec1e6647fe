#pragma once
// The player's entry: global state, exit routine, module start-up, the start-up routine, the message loop.

int ProgramEntry(int argc, char** argv);
// Shows the splash, loads the main window (whose creation runs the start-up) and destroys the splash once
// the main window stands.
void RunStartup();
