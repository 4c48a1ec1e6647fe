#pragma once
// Turns a glyph of glyphs.h into a picture: the glyph is scaled into the picture with a margin, filled in
// its colour and ringed by a thin halo of the opposite brightness, so it reads on any background.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSize>

namespace skin {

struct GlyphStyle {
    QColor fill;
    QColor halo;
    qreal marginFraction = 0.08;  // of the shorter side, on every edge
};

// The two looks of the paired pictures: "白" (light glyph) and "黑" (dark glyph).
GlyphStyle LightStyle();
GlyphStyle DarkStyle();
GlyphStyle ColourStyle(QColor fill);

QImage NewCanvas(QSize size);
// Draws the glyph into the square of side min(width, height) centred in the rectangle.
void DrawGlyph(QImage& canvas, const QPainterPath& glyph, const GlyphStyle& style, const QRectF& area);
QImage RenderGlyph(const QPainterPath& glyph, QSize size, const GlyphStyle& style);

}  // namespace skin
