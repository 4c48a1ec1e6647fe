// Shows the desktop lyrics on a real X display for the screen test: an opaque window over the whole screen
// first (what the lyrics must float over), then the lyrics window with the text given as UTF-8, in plain red
// letters. Prints "shown" once both are on the screen and ends after the given number of seconds.
//
//     desktop_lyrics_show <text> <seconds>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage/codepage.h"
#include "services/desktop_lyrics/desktop_lyrics_window.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: desktop_lyrics_show <text> <seconds>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QWidget backdrop;
    backdrop.setWindowTitle(QStringLiteral("backdrop"));
    backdrop.setStyleSheet(QStringLiteral("background: white"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    QCoreApplication::processEvents();

    RegisterLyricsWindowClass();
    DesktopLyricsWindow lyrics;
    lyrics.Create();
    lyrics.SetDragMove(true);
    lyrics.SetNoClose(true);
    lyrics.SetNormalColours(0x0000FF, 0x0000FF, -1, 0);
    lyrics.SetText(codepage::Utf8ToGbk(argv[1]));
    lyrics.Show();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    std::printf("shown\n");
    std::fflush(stdout);
    QTimer::singleShot(std::atoi(argv[2]) * 1000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    lyrics.Destroy();
    return code;
}
