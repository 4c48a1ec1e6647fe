#pragma once
// The lyrics of the playing song in the main window's ten-line panel and on the desktop.

// Opens the desktop lyrics: the window over the bottom of the desktop, dragged with the mouse, refusing to
// close, showing the slogan.
void OpenDesktopLyrics();
