#pragma once
#include <string>
#include <vector>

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
// The desktop-lyrics module's start-up.
void RegisterLyricsWindowClass();

// What the shut-down calls in parts not built yet.
// The desktop-lyrics window: destroyed when it is created (there is none to destroy until it is built).
void DestroyDesktopLyricsWindow();
