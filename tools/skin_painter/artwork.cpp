/*
 * Paints the skin's larger raster pictures: the program mark, the default artist picture, small
 * coloured icons, the effect pad, three splash pictures and the updater background. Shapes come as
 * 100 x 100 outlines from glyphs.h and are placed with DrawGlyph or RenderGlyph from
 * glyph_render.h; gradients, bubbles and captions are drawn with QPainter helpers local to this
 * file. Each picture starts from a canvas, either transparent from NewCanvas or fully covered by a
 * gradient. A QImage takes only one active painter at a time, so each function ends or drops its
 * own painter before DrawGlyph opens another on the same image. The two shared blues keep the
 * mark, avatar, splash and updater pictures in one colour family.
 */
#include "tools/skin_painter/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "tools/skin_painter/glyph_render.h"
#include "tools/skin_painter/glyphs.h"

namespace skin {
namespace {

const QColor kBrandBlue(0x00, 0xA4, 0xF7);  // the default look's window colour
// Second end of the blue gradients, and the note colour of the white mark.
const QColor kDeepBlue(0x00, 0x5B, 0xB5);

// Size is set in pixels, not points, so a caption has the same height in the picture whatever the
// screen resolution.
QFont CaptionFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The mark's symbol: a note and two waves.
QPainterPath MarkGlyph() {
    // In 100-unit glyph space the note is shrunk to 82 % and moved 8 left and 4 down. This leaves
    // room top right for the two waves centred at (80, 34), with radii 12 and 22, a 100° sweep and
    // width 6.
    QTransform shift;
    shift.translate(-8, 4);
    shift.scale(0.82, 0.82);
    return shift.map(MusicNoteGlyph()).united(SoundWaves({80, 34}, 12, 22, 100, 6));
}

// Sets font and pen on the caller's painter and leaves them set, so later drawing on that painter
// inherits them.
void DrawText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, QColor colour,
              int flags = Qt::AlignCenter) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags, text);
}

// Text with a soft shadow below it, for captions over gradients.
void DrawShadowedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      QColor colour, int flags = Qt::AlignCenter) {
    // The shadow goes first, 1.5 px right and 2 px down in black at alpha 90, so the real text
    // then covers all of it except a soft fringe below and to the right.
    DrawText(painter, box.translated(1.5, 2), text, font, QColor(0, 0, 0, 90), flags);
    DrawText(painter, box, text, font, colour, flags);
}

void FillVertical(QPainter& painter, const QRectF& box, QColor top, QColor bottom) {
    // The gradient runs along the box's left edge, so the colour changes only from top to bottom
    // and is the same across each row.
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(box, gradient);
}

void DrawMarkAt(QPainter& painter, const QRectF& box, MarkLook look) {
    // Only the box width is used, because the mark is square. It is rendered anew at that width,
    // rounded to whole pixels, and drawn unscaled at the box's top left.
    const QImage mark = ProgramMark(qRound(box.width()), look);
    painter.drawImage(box.topLeft(), mark);
}

// A row of thin, softly glowing circles as decoration of the splash pictures.
void DrawBubbles(QPainter& painter, QSize size, QColor colour, int seed) {
    // Hints, pen and brush are changed inside a save/restore pair, so the caller's painter state
    // is the same afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    unsigned value = static_cast<unsigned>(seed);
    for (int i = 0; i < 14; ++i) {
        // The same linear congruential step runs twice per bubble, giving x and then y, and the
        // seed fixes the whole sequence. The radius reuses the y value: 6 + (value >> 4) % 26
        // gives 6 to 31 px. Only the centres are reduced modulo the size, so a glow can reach up
        // to its radius past the edge.
        value = value * 1103515245u + 12345u;  // a fixed sequence: the same picture at every run
        const qreal x = (value >> 8) % size.width();
        value = value * 1103515245u + 12345u;
        const qreal y = (value >> 8) % size.height();
        const qreal r = 6 + (value >> 4) % 26;
        QRadialGradient glow(QPointF(x, y), r);
        QColor inner = colour;
        // The glow fades from alpha 70 at the centre to fully transparent at the rim, so only a
        // soft disc shows, with no edge line.
        inner.setAlpha(70);
        QColor outer = colour;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    painter.restore();
}

// A picture filled with a diagonal gradient, ready for a painter that draws shapes and text.
QImage DiagonalGradientCanvas(QSize size, QColor from, QColor to) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // The gradient runs from the top-left corner to the bottom-right one. It fills every pixel, so
    // the canvas needs no transparent fill first.
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(canvas.rect(), gradient);
    return canvas;
}

// A filled circle over the whole of a square, transparent picture.
QImage Disc(int side, const QBrush& brush) {
    QImage canvas = NewCanvas(QSize(side, side));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    // The circle is inset by 1 px on each side so its antialiased rim stays inside the picture and
    // is not cut flat at the edges.
    painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    return canvas;
}

void SmoothPainting(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

}  // namespace

QImage ProgramMark(int side, MarkLook look) {
    QImage canvas = NewCanvas(QSize(side, side));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The square is inset 3 % on every side, leaving room for the white look's outline pen, and
    // its corner radius is 22 % of the side. For side 64: the square spans 1.92 to 62.08 and the
    // radius is 14.08.
    const QRectF square(side * 0.03, side * 0.03, side * 0.94, side * 0.94);
    const qreal radius = side * 0.22;
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    if (look == MarkLook::Blue) {
        gradient.setColorAt(0, kBrandBlue.lighter(115));
        gradient.setColorAt(1, kDeepBlue);
        painter.setPen(Qt::NoPen);
    } else {
        gradient.setColorAt(0, QColor(255, 255, 255));
        gradient.setColorAt(1, QColor(226, 236, 246));
        // The outline is at least 1 px wide and grows as side / 48, so a 64 px mark gets about
        // 1.33 px.
        painter.setPen(QPen(QColor(150, 170, 190), std::max(1.0, side / 48.0)));
    }
    painter.setBrush(gradient);
    painter.drawRoundedRect(square, radius, radius);
    // This painter must be finished here, because DrawGlyph opens its own painter on the same
    // canvas.
    painter.end();
    // The halo colour has alpha 0, so DrawGlyph skips the halo and draws only the fill.
    GlyphStyle style = look == MarkLook::Blue ? GlyphStyle{QColor(255, 255, 255), QColor(0, 0, 0, 0)}
                                              : GlyphStyle{kDeepBlue, QColor(0, 0, 0, 0)};
    // A 16 % margin keeps the note and waves clear of the rounded corners.
    style.marginFraction = 0.16;
    DrawGlyph(canvas, MarkGlyph(), style, square);
    return canvas;
}

QImage Avatar(int side) {
    // The light centre sits up and to the left of the middle, at 35 % and 30 % of the side, giving
    // the disc a lit-from-above look.
    QRadialGradient gradient(QPointF(side * 0.35, side * 0.3), side * 0.8);
    gradient.setColorAt(0, kBrandBlue.lighter(125));
    gradient.setColorAt(1, kDeepBlue);
    QImage canvas = Disc(side, gradient);
    GlyphStyle style{QColor(255, 255, 255), QColor(0, 0, 0, 50)};
    style.marginFraction = 0.0;
    // The mark fills a half-side square in the upper part of the disc: x from 25 % to 75 %, y from
    // 14 % to 64 %. The name caption below starts at 62 %.
    DrawGlyph(canvas, MarkGlyph(), style, QRectF(side * 0.25, side * 0.14, side * 0.5, side * 0.5));
    // The text painter is only opened after DrawGlyph's painter has finished with the canvas.
    QPainter text(&canvas);
    text.setRenderHint(QPainter::TextAntialiasing);
    DrawShadowedText(text, QRectF(0, side * 0.62, side, side * 0.2), QStringLiteral("Sonaro"),
                     CaptionFont(std::max(10, side / 6), true), Qt::white);
    return canvas;
}

QImage RoundBadge(int side, QColor colour, const QPainterPath& glyph) {
    QImage canvas = Disc(side, colour);
    GlyphStyle style{QColor(255, 255, 255), QColor(0, 0, 0, 0)};
    style.marginFraction = 0.2;
    DrawGlyph(canvas, glyph, style, QRectF(0, 0, side, side));
    return canvas;
}

QImage AddMusicIcon(int side) {
    QImage canvas = NewCanvas(QSize(side, side));
    GlyphStyle note = ColourStyle(QColor(0x2D, 0x8C, 0xF0));
    note.marginFraction = 0.04;
    // The note takes the upper-left 80 % square of the icon with only a 4 % margin, so it stays
    // large under the badge.
    DrawGlyph(canvas, MusicNoteGlyph(), note, QRectF(0, 0, side * 0.8, side * 0.8));
    const QImage badge = RoundBadge(side / 2, QColor(0x19, 0xBE, 0x6B), PlusGlyph());
    QPainter painter(&canvas);
    // The half-size badge is placed at the centre point, so it fills the lower-right quarter and
    // overlaps the end of the note.
    painter.drawImage(QPointF(side / 2.0, side / 2.0), badge);
    return canvas;
}

QImage OpenFolderIcon(int side) {
    QImage canvas = NewCanvas(QSize(side, side));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling by side / 100 lets the folder be drawn in the same 100 x 100 coordinates as the
    // glyphs.
    painter.scale(side / 100.0, side / 100.0);
    // The back, with its tab, is drawn first so the lighter front flap painted next covers its
    // lower part.
    const QPainterPath back = Polyline({{6, 20}, {36, 20}, {44, 30}, {84, 30}, {84, 84}, {6, 84}}, true);
    painter.setPen(QPen(QColor(0xA8, 0x74, 0x10), 3));
    painter.setBrush(QColor(0xE0, 0xA5, 0x26));
    painter.drawPath(back);
    const QPainterPath flap = Polyline({{20, 44}, {96, 44}, {82, 84}, {6, 84}}, true);
    painter.setBrush(QColor(0xF7, 0xC9, 0x48));
    painter.drawPath(flap);
    return canvas;
}

QImage RestoreIcon(int side) {
    return RenderGlyph(RestoreGlyph(), QSize(side, side), ColourStyle(QColor(0x19, 0xA0, 0x5B)));
}

QImage PadBackground(QSize size) {
    QImage canvas = NewCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is inset by half a pixel so the 1 px border runs through pixel centres and stays
    // sharp instead of smeared over two rows.
    const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, QColor(0xF4, 0xFA, 0xFF));
    gradient.setColorAt(0.5, QColor(0xDC, 0xEE, 0xFD));
    gradient.setColorAt(1, QColor(0xB8, 0xDB, 0xF8));
    painter.setPen(QPen(QColor(0x3A, 0x8E, 0xD8), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, 6, 6);
    // A thin highlight along the upper edge makes the pad look raised.
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    // The highlight starts and stops 6 px from the sides, matching the corner radius of 6, so it
    // does not cross the rounded corners.
    painter.drawLine(QPointF(6, 2), QPointF(size.width() - 6, 2));
    return canvas;
}

QImage SplashWelcome(QSize size) {
    QImage canvas = DiagonalGradientCanvas(size, kBrandBlue, QColor(0x1B, 0x3F, 0x9E));
    QPainter painter(&canvas);
    SmoothPainting(painter);
    DrawBubbles(painter, size, Qt::white, 7);
    // The mark takes 60 % of the height and is centred vertically at x 28. The text starts 24 px
    // to its right. For height 200: the mark is 120 px, its top is at 40, and the text left is
    // 172.
    const int mark = size.height() * 6 / 10;
    DrawMarkAt(painter, QRectF(28, (size.height() - mark) / 2.0, mark, mark), MarkLook::White);
    const qreal left = 28 + mark + 24;
    // Only this area's width is used. It keeps the captions 16 px from the right edge.
    const QRectF textArea(left, 0, size.width() - left - 16, size.height());
    DrawShadowedText(painter, QRectF(left, size.height() * 0.18, textArea.width(), 64),
                     QStringLiteral("Sonaro"), CaptionFont(52, true), Qt::white,
                     Qt::AlignLeft | Qt::AlignVCenter);
    DrawShadowedText(painter, QRectF(left, size.height() * 0.48, textArea.width(), 36),
                     QStringLiteral("好品质  好心情"), CaptionFont(26), Qt::white,
                     Qt::AlignLeft | Qt::AlignVCenter);
    DrawShadowedText(painter, QRectF(left, size.height() * 0.68, textArea.width(), 30),
                     QStringLiteral("在线音乐 · 同步歌词 · 一键音效"), CaptionFont(16),
                     QColor(0xE6, 0xF4, 0xFF), Qt::AlignLeft | Qt::AlignVCenter);
    return canvas;
}

QImage SplashEffects(QSize size) {
    QImage canvas = DiagonalGradientCanvas(size, QColor(0xFF, 0x6F, 0x91), QColor(0x7B, 0x3F, 0xE4));
    QPainter painter(&canvas);
    SmoothPainting(painter);
    DrawBubbles(painter, size, QColor(255, 240, 250), 11);
    DrawShadowedText(painter, QRectF(0, 14, size.width(), 48), QStringLiteral("一键音效  直播气氛担当"),
                     CaptionFont(30, true), Qt::white);
    // A small board of pads, as the effect tab shows them.
    const QStringList pads = {QStringLiteral("掌声"), QStringLiteral("欢呼"), QStringLiteral("笑声"),
                              QStringLiteral("叮"),   QStringLiteral("鼓声"), QStringLiteral("嗖"),
                              QStringLiteral("心跳"), QStringLiteral("尴尬")};
    // One pad picture is painted once and drawn at every position.
    const QImage pad = PadBackground(QSize(100, 25));
    const int columns = 4;
    const qreal gapX = 15, gapY = 12;
    // Four 100 px pads with three 15 px gaps make a 445 px board, centred across the width. The
    // eight captions fill two rows, at y 84 and y 121.
    const qreal boardWidth = columns * 100 + (columns - 1) * gapX;
    const qreal boardLeft = (size.width() - boardWidth) / 2;
    for (int i = 0; i < pads.size(); ++i) {
        const qreal x = boardLeft + (i % columns) * (100 + gapX);
        const qreal y = 84 + (i / columns) * (25 + gapY);
        painter.drawImage(QPointF(x, y), pad);
        DrawText(painter, QRectF(x, y, 100, 25), pads[i], CaptionFont(14), QColor(0x1F, 0x3A, 0x5F));
    }
    DrawShadowedText(painter, QRectF(0, size.height() - 52, size.width(), 36),
                     QStringLiteral("热门 · 气氛 · 萝莉 · 少女 · 渣男 · 自定义"), CaptionFont(17), Qt::white);
    return canvas;
}

QImage SplashLyrics(QSize size) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    SmoothPainting(painter);
    FillVertical(painter, canvas.rect(), QColor(0x14, 0x1E, 0x3C), QColor(0x2C, 0x1A, 0x4A));
    DrawBubbles(painter, size, QColor(0x9F, 0xD8, 0xFF), 23);
    DrawShadowedText(painter, QRectF(0, 18, size.width(), 40), QStringLiteral("桌面歌词  随歌滚动"),
                     CaptionFont(28, true), Qt::white);
    // One lyric line half sung: the sung part in the highlight colours, the rest in the normal ones.
    const QString line = QStringLiteral("♪ 好品质  好心情 ♪");
    // The line is filled as a path, not drawn as text, so the same outline can take a dark rim and
    // two gradient fills.
    const QFont font = CaptionFont(36, true);
    const QRectF lineBox(0, 88, size.width(), 60);
    QPainterPath outline;
    // addText puts the baseline at y 0, so the outline is centred on the line box through its
    // bounding rectangle rather than through the font metrics.
    outline.addText(0, 0, font, line);
    const QRectF bounds = outline.boundingRect();
    outline.translate(lineBox.center() - bounds.center());
    // The 4 px dark stroke is centred on the outline. The fills that follow cover its inner half,
    // leaving a 2 px rim outside the letters.
    painter.setPen(QPen(QColor(0, 0, 0, 160), 4));
    painter.drawPath(outline);
    QLinearGradient normal(0, lineBox.top(), 0, lineBox.bottom());
    normal.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    normal.setColorAt(1, QColor(0xB4, 0xD8, 0xFF));
    painter.fillPath(outline, normal);
    painter.save();
    // The clip reaches 30 px past the line's centre, so the sung colours cover the left part of
    // the line and the normal colours show on the rest.
    painter.setClipRect(QRectF(0, 0, lineBox.center().x() + 30, size.height()));
    QLinearGradient sung(0, lineBox.top(), 0, lineBox.bottom());
    sung.setColorAt(0, QColor(0xFF, 0xE0, 0x66));
    sung.setColorAt(1, QColor(0xFD, 0x9A, 0x32));
    painter.fillPath(outline, sung);
    // Restoring drops the clip before the bottom caption is drawn.
    painter.restore();
    DrawShadowedText(painter, QRectF(0, size.height() - 62, size.width(), 30),
                     QStringLiteral("搜索在线音乐  歌词同步显示在桌面最前端"), CaptionFont(17),
                     QColor(0xDD, 0xE8, 0xFF));
    return canvas;
}

QImage UpdaterBackground(QSize size) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    SmoothPainting(painter);
    // Upper part in the program's blue behind the title; the lower part stays light for the status texts.
    FillVertical(painter, QRectF(0, 0, size.width(), 200), kBrandBlue, QColor(0x0B, 0x6F, 0xD0));
    FillVertical(painter, QRectF(0, 200, size.width(), size.height() - 200), QColor(0xF6, 0xFA, 0xFE),
                 QColor(0xE4, 0xEE, 0xF8));
    // Bubbles are limited to the 200 px blue band, so their centres never fall on the light status
    // area.
    DrawBubbles(painter, QSize(size.width(), 200), Qt::white, 31);
    const int mark = 96;
    DrawMarkAt(painter, QRectF(40, 62, mark, mark), MarkLook::White);
    // The title starts at x 160, which is 24 px right of the 96 px mark placed at x 40.
    DrawShadowedText(painter, QRectF(160, 64, size.width() - 180, 52), QStringLiteral("Sonaro 升级助手"),
                     CaptionFont(34, true), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    DrawShadowedText(painter, QRectF(160, 118, size.width() - 180, 32),
                     QStringLiteral("检测新版本 · 自动下载 · 一键升级"), CaptionFont(17),
                     QColor(0xE6, 0xF4, 0xFF), Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(QPen(QColor(0xC8, 0xD8, 0xEA), 1));
    // At y 200.5 the 1 px separator falls exactly on pixel row 200, where the two fills meet.
    painter.drawLine(QPointF(0, 200.5), QPointF(size.width(), 200.5));
    return canvas;
}

}  // namespace skin
