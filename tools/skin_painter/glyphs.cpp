/*
 * Builds the skin's symbols as filled outlines in a 100 x 100 box. Lines and arcs go through
 * StrokePath, which turns them into areas, so every glyph can be drawn by filling alone. Pieces
 * are combined with united, or cut out with subtracted, and Winding sets the fill rule so
 * overlapping subpaths fill rather than cancel. Only the outline is returned; colour and size come
 * from the renderer.
 */
#include "tools/skin_painter/glyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPathStroker>
#include <QTransform>

namespace skin {
namespace {

QPainterPath Winding(QPainterPath path) {
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath Rect(qreal x, qreal y, qreal w, qreal h, qreal radius = 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

// The ellipse is built at the origin, so the rotation turns it about its own centre before the
// translation moves it into place.
QPainterPath Ellipse(QPointF centre, qreal rx, qreal ry, qreal angleDegrees) {
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), rx, ry);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angleDegrees);
    return turn.map(path);
}

// The open box that the download arrow and the tick stand in.
QPainterPath Tray() {
    // The tray is an open U, stroked 9 wide, whose top ends at y 62, so arrows and ticks drawn
    // above can reach into it.
    return StrokePath(Polyline({{12, 62}, {12, 86}, {88, 86}, {88, 62}}, false), 9);
}

// A loop of two arrows: right along the top, left along the bottom.
QPainterPath LoopArrows(qreal top, qreal bottom) {
    // Each leg stops short of its arrowhead: the top leg ends at x 70, under a head whose tip is
    // at x 90, and the bottom leg ends at x 30, under a head tipped at x 10. The 26-unit heads are
    // centred on their line.
    QPainterPath upper;
    upper.moveTo(16, bottom - 8);
    upper.lineTo(16, top + 10);
    upper.quadTo(16, top, 26, top);
    upper.lineTo(70, top);
    QPainterPath lower;
    lower.moveTo(84, top + 8);
    lower.lineTo(84, bottom - 10);
    lower.quadTo(84, bottom, 74, bottom);
    lower.lineTo(30, bottom);
    QPainterPath loop = Winding(StrokePath(upper, 8));
    loop = loop.united(StrokePath(lower, 8));
    loop = loop.united(Triangle({66, top - 13}, {66, top + 13}, {90, top}));
    loop = loop.united(Triangle({34, bottom - 13}, {34, bottom + 13}, {10, bottom}));
    return loop;
}

}  // namespace

QPainterPath StrokeLine(QPointF from, QPointF to, qreal width) {
    QPainterPath line;
    line.moveTo(from);
    line.lineTo(to);
    return StrokePath(line, width);
}

QPainterPath StrokePath(const QPainterPath& path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Round caps and joins give soft line ends. The stroke outline can overlap itself at joins, so
    // winding fill keeps those parts solid.
    return Winding(stroker.createStroke(path));
}

QPainterPath Polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    for (const QPointF& point : points) {
        // The first point starts the subpath and each later one adds a straight segment. An empty
        // list gives an empty path.
        if (path.elementCount() == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    if (closed) {
        path.closeSubpath();
    }
    return Winding(path);
}

QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
    return Polyline({a, b, c}, true);
}

QPainterPath Ring(QPointF centre, qreal radius, qreal width) {
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // A circle has no ends, so no cap style is needed. The band is centred on the radius:
    // PlayGlyph's ring of 44 and 7 spans radius 40.5 to 47.5.
    return Winding(stroker.createStroke(circle));
}

QPainterPath SoundWaves(QPointF centre, qreal innerRadius, qreal outerRadius, qreal sweepDegrees,
                        qreal width) {
    QPainterPath waves;
    for (qreal radius : {innerRadius, outerRadius}) {
        QPainterPath wave;
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // The arc is centred on angle 0, the right-hand side, and runs from -sweep / 2 to +sweep /
        // 2. For VolumeGlyph's 96°, that is -48° to +48°.
        wave.arcMoveTo(box, -sweepDegrees / 2);
        wave.arcTo(box, -sweepDegrees / 2, sweepDegrees);
        waves = waves.united(StrokePath(wave, width));
    }
    return waves;
}

QPainterPath TextOutline(const QString& text, qreal pixelSize, QPointF centre) {
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(qRound(pixelSize));
    QPainterPath path;
    // Text is added with its baseline at y 0. Centring the bounding rectangle on the given point
    // places the visible glyph itself, whatever the font's ascent and descent.
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    return Winding(path);
}

QPainterPath PlayGlyph() {
    QPainterPath path = Ring({50, 50}, 44, 7);
    path = path.united(Triangle({38, 28}, {38, 72}, {74, 50}));
    return path;
}

QPainterPath PauseGlyph() {
    QPainterPath path = Ring({50, 50}, 44, 7);
    path = path.united(Rect(33, 29, 12, 42, 2));
    path = path.united(Rect(55, 29, 12, 42, 2));
    return path;
}

QPainterPath PreviousGlyph() {
    QPainterPath path = Winding(Rect(14, 20, 12, 60, 3));
    path = path.united(Triangle({86, 18}, {86, 82}, {30, 50}));
    return path;
}

QPainterPath NextGlyph() {
    QPainterPath path = Winding(Rect(74, 20, 12, 60, 3));
    path = path.united(Triangle({14, 18}, {14, 82}, {70, 50}));
    return path;
}

QPainterPath VolumeGlyph() {
    const QPainterPath speaker = Polyline({{8, 37}, {26, 37}, {50, 16}, {50, 84}, {26, 63}, {8, 63}}, true);
    return speaker.united(SoundWaves({50, 50}, 18, 34, 96, 8));
}

QPainterPath HeartShape() {
    QPainterPath heart;
    // Four cubic segments run from the bottom tip up the left lobe into the notch at (50, 28),
    // then over the right lobe back to the tip.
    heart.moveTo(50, 88);
    heart.cubicTo(14, 62, 4, 40, 16, 23);
    heart.cubicTo(27, 8, 45, 11, 50, 28);
    heart.cubicTo(55, 11, 73, 8, 84, 23);
    heart.cubicTo(96, 40, 86, 62, 50, 88);
    heart.closeSubpath();
    return Winding(heart);
}

QPainterPath HeartOutlineGlyph() {
    return StrokePath(HeartShape(), 9);
}

QPainterPath DownloadGlyph() {
    QPainterPath path = Winding(Rect(43, 8, 14, 40, 3));
    path = path.united(Triangle({24, 42}, {76, 42}, {50, 70}));
    path = path.united(Tray());
    return path;
}

QPainterPath DownloadedGlyph() {
    QPainterPath path = StrokePath(Polyline({{24, 38}, {44, 58}, {78, 16}}, false), 11);
    path = path.united(Tray());
    return path;
}

QPainterPath LyricsShowGlyph() {
    QPainterPath path = StrokePath(Rect(8, 8, 84, 84, 16), 7);
    path = path.united(TextOutline(QStringLiteral("词"), 64, {50, 51}));
    return path;
}

// The filled square is 88 wide, larger than LyricsShowGlyph's 84-unit frame, so the cut-out
// character sits in the same place inside a bigger solid block.
QPainterPath LyricsHideGlyph() {
    // Desktop lyrics are on: the character cut out of a filled square, the pressed look of LyricsShowGlyph.
    const QPainterPath character = TextOutline(QStringLiteral("词"), 64, {50, 51});
    // The result of a path operation is meant for the odd-even fill it comes with.
    return Rect(6, 6, 88, 88, 18).subtracted(character);
}

QPainterPath SinglePlayGlyph() {
    // The digit sits in the upper half, centred at y 34, and the arrow along y 74 ends in a head
    // tipped at x 92.
    QPainterPath path = TextOutline(QStringLiteral("1"), 50, {50, 34});
    path = path.united(StrokeLine({10, 74}, {70, 74}, 8));
    path = path.united(Triangle({66, 60}, {66, 88}, {92, 74}));
    return path;
}

QPainterPath RepeatOneGlyph() {
    QPainterPath path = LoopArrows(22, 78);
    path = path.united(TextOutline(QStringLiteral("1"), 40, {50, 50}));
    return path;
}

QPainterPath SequentialGlyph() {
    QPainterPath path = StrokeLine({10, 24}, {58, 24}, 8);
    path = path.united(StrokeLine({10, 50}, {58, 50}, 8));
    path = path.united(StrokeLine({10, 76}, {46, 76}, 8));
    path = path.united(StrokeLine({78, 14}, {78, 66}, 8));
    path = path.united(Triangle({64, 62}, {92, 62}, {78, 88}));
    return path;
}

QPainterPath ListLoopGlyph() {
    return LoopArrows(28, 72);
}

QPainterPath ShuffleGlyph() {
    QPainterPath down;
    down.moveTo(8, 28);
    down.lineTo(26, 28);
    down.cubicTo(50, 28, 48, 72, 72, 72);
    down.lineTo(76, 72);
    QPainterPath up;
    up.moveTo(8, 72);
    up.lineTo(26, 72);
    up.cubicTo(50, 72, 48, 28, 72, 28);
    up.lineTo(76, 28);
    QPainterPath path = StrokePath(down, 8);
    path = path.united(StrokePath(up, 8));
    path = path.united(Triangle({72, 15}, {72, 41}, {94, 28}));
    path = path.united(Triangle({72, 59}, {72, 85}, {94, 72}));
    return path;
}

QPainterPath SearchGlyph() {
    QPainterPath path = Ring({42, 42}, 25, 10);
    path = path.united(StrokeLine({61, 61}, {86, 86}, 14));
    return path;
}

QPainterPath MusicNoteGlyph() {
    QPainterPath path = Ellipse({28, 76}, 15, 11, -22);
    path = path.united(Ellipse({74, 66}, 15, 11, -22));
    path = path.united(Rect(36, 22, 8, 55));
    path = path.united(Rect(82, 12, 8, 55));
    QPainterPath beam;
    beam.moveTo(36, 20);
    beam.lineTo(90, 8);
    beam.lineTo(90, 24);
    beam.lineTo(36, 36);
    beam.closeSubpath();
    path = path.united(Winding(beam));
    return path;
}

QPainterPath EffectsGlyph() {
    // Five bars, each 12 wide, are spaced 18 apart from x 8, so the last ends at x 92. Each is
    // centred on y 50 with its own height, and the corner radius of 6 rounds its ends fully.
    const qreal heights[] = {32, 62, 88, 52, 72};
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 5; ++i) {
        const qreal h = heights[i];
        path = path.united(Rect(8 + i * 18, 50 - h / 2, 12, h, 6));
    }
    return path;
}

QPainterPath ListGlyph() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (qreal y : {22.0, 50.0, 78.0}) {
        path.addEllipse(QPointF(16, y), 7, 7);
        // Each bullet dot is added to the path before the union, so the dot and its line both end
        // up in the result.
        path = path.united(StrokeLine({34, y}, {90, y}, 9));
    }
    return path;
}

QPainterPath LyricsSheetGlyph() {
    QPainterPath note = Ellipse({20, 70}, 12, 9, -22);
    note = note.united(Rect(26, 14, 7, 56));
    QPainterPath flag;
    flag.moveTo(29, 14);
    flag.cubicTo(44, 20, 46, 32, 40, 40);
    note = note.united(StrokePath(flag, 7));
    QPainterPath path = note;
    path = path.united(StrokeLine({54, 22}, {92, 22}, 8));
    path = path.united(StrokeLine({54, 44}, {92, 44}, 8));
    path = path.united(StrokeLine({54, 66}, {92, 66}, 8));
    path = path.united(StrokeLine({12, 88}, {92, 88}, 8));
    return path;
}

QPainterPath PressedMusicGlyph() {
    QTransform shrink;
    // Translate, scale, translate shrinks the note to 80 % about the box centre (50, 50), so the
    // cut-out keeps a solid border inside the square.
    shrink.translate(50, 50);
    shrink.scale(0.8, 0.8);
    shrink.translate(-50, -50);
    const QPainterPath note = shrink.map(MusicNoteGlyph());
    return Rect(2, 2, 96, 96, 20).subtracted(note);
}

QPainterPath PlusGlyph() {
    QPainterPath path = StrokeLine({50, 20}, {50, 80}, 14);
    path = path.united(StrokeLine({20, 50}, {80, 50}, 14));
    return path;
}

QPainterPath SmallPlayGlyph() {
    return Triangle({34, 22}, {34, 78}, {80, 50});
}

QPainterPath ArrowDownGlyph() {
    QPainterPath path = Winding(Rect(43, 16, 14, 34, 3));
    path = path.united(Triangle({26, 44}, {74, 44}, {50, 70}));
    path = path.united(StrokeLine({26, 82}, {74, 82}, 9));
    return path;
}

QPainterPath RestoreGlyph() {
    QPainterPath arc;
    const QRectF box(16, 16, 68, 68);
    arc.arcMoveTo(box, 150);
    // The arc starts at 150° and sweeps -290°, ending at 220°, which leaves a 70° gap on the left
    // for the arrowhead.
    arc.arcTo(box, 150, -290);
    QPainterPath path = StrokePath(arc, 10);
    // The arrow head sits at the start of the arc and points back along it, turning anticlockwise.
    path = path.united(Triangle({6, 30}, {36, 30}, {19, 56}));
    return path;
}

}  // namespace skin
