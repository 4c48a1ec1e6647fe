#include "player/main_window/lyrics_panel.h"

#include "player/globals.h"

namespace {

// The desktop window's text when it opens (a hyphen, unlike the panel's slogan).
constexpr char kDesktopSlogan[] = "Quorvel-好品质 好心情";

}  // namespace

void OpenDesktopLyrics() {
    DesktopLyricsWindow& lyrics = *G().gDesktopLyrics;
    lyrics.Create();
    lyrics.SetDragMove(true);
    lyrics.SetNoClose(true);
    lyrics.SetText(kDesktopSlogan);
    lyrics.Show();
}
