#pragma once
// The larger pictures of the skin: the program's mark, the default artist picture, the pad background, the
// small coloured icons of the result rows and of an empty list, the splash pictures and the updater's
// background.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSize>

namespace skin {

enum class MarkLook { Blue, White };

// The program's mark: a note with sound waves on a rounded square (blue with a white note, or the reverse).
QImage ProgramMark(int side, MarkLook look);
// The default artist picture: a round badge with the mark and the program's name.
QImage Avatar(int side);
// A glyph in white on a filled coloured circle (the result rows' play, add and download pictures).
QImage RoundBadge(int side, QColor colour, const QPainterPath& glyph);
QImage AddMusicIcon(int side);
QImage OpenFolderIcon(int side);
QImage RestoreIcon(int side);
// The background of one effect pad; the pad's text is drawn over it.
QImage PadBackground(QSize size);

QImage SplashWelcome(QSize size);
QImage SplashEffects(QSize size);
QImage SplashLyrics(QSize size);
QImage UpdaterBackground(QSize size);

}  // namespace skin
