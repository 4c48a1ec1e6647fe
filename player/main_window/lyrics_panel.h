#pragma once
// The lyrics of the playing song in the main window's ten-line panel and on the desktop: the lyrics timer,
// the full-lyrics tab, the desktop-lyrics switch, and the lyric state they share.
#include <string>
#include <string_view>

namespace kit {
class Window;
}

// Binds the lyrics timer, the full-lyrics tab and the desktop-lyrics button of the main window.
void AttachLyricsHandlers(kit::Window& window);
// The lyrics panel and its ten lines lie on the left panel and show it through them, as the song list does,
// so the left panel's transparency is theirs; the lines read as lines of text, with no frame or field.
void LayLyricLinesOnTheirPanel(kit::Window& window);

// A tick of 时钟_歌词: parses the playing song's lyrics file when new lyrics were loaded (or the lyric state
// was reset) since the last parse; otherwise follows the play position to the current line and fills the
// panel and the desktop text.
void OnLyricsTimer();
// 超级按钮_完整歌词: loads the lyrics while music plays and shows the lyrics panel.
void OnFullLyricsTabClick();
// 超级按钮_歌词: opens or closes the desktop lyrics and stores the choice.
void OnDesktopLyricsButtonClick();
// Empties the ten boxes of the panel. It begins every lyric-state reset, so the next tick parses again.
void ClearLyricLines();
// The whole lyric-state reset: the boxes, the parsed lines and the keys.
void ResetLyricState();

// Recolours the desktop lyrics (the skin window's colour choices): the plain or the highlighted text's
// colours, outline colour and fill mode, then a redraw, which shows nothing while no window is open.
void SetDesktopLyricsNormalColours(int top, int bottom, int outline, int fillMode);
void SetDesktopLyricsHighlightColours(int top, int bottom, int outline, int fillMode);

// Opens the desktop lyrics: the window over the bottom of the desktop, dragged with the mouse, refusing to
// close, showing the slogan.
void OpenDesktopLyrics();

// The lyrics file of a display name in the lyrics folder, or "" when the name can be no file name there.
std::string LyricsFilePath(std::string_view folder, std::string_view displayName);
