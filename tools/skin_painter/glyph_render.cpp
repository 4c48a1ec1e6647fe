/*
 * Turns 100 x 100 glyph outlines into pixels. The style functions give a fill and halo pair.
 * NewCanvas gives a transparent start. DrawGlyph fits a glyph into a rectangle of an existing
 * picture, and RenderGlyph combines it with a new canvas.
 */
#include "tools/skin_painter/glyph_render.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace skin {

GlyphStyle LightStyle() {
    return {QColor(255, 255, 255), QColor(0, 0, 0, 100)};
}

GlyphStyle DarkStyle() {
    return {QColor(38, 38, 38), QColor(255, 255, 255, 120)};
}

GlyphStyle ColourStyle(QColor fill) {
    return {fill, QColor(255, 255, 255, 170)};
}

QImage NewCanvas(QSize size) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is filled with transparent before use.
    canvas.fill(Qt::transparent);
    return canvas;
}

void DrawGlyph(QImage& canvas, const QPainterPath& glyph, const GlyphStyle& style, const QRectF& area) {
    const qreal side = std::min(area.width(), area.height());
    const qreal inner = side * (1.0 - 2 * style.marginFraction);
    // For a 32 x 32 area with margin 0.08: inner = 26.88, scale = 0.2688, and the halo is max(1,
    // 1.344) = 1.344 px.
    const qreal scale = inner / 100.0;
    // A halo of about 5 % of the glyph, at least one pixel.
    const qreal haloPixels = std::max(1.0, inner * 0.05);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The translation puts the glyph box's top left at inner / 2 before the centre, so the scaled
    // box sits centred in the area.
    painter.translate(area.center().x() - inner / 2, area.center().y() - inner / 2);
    painter.scale(scale, scale);
    if (style.halo.alpha() > 0) {
        // The pen width is in glyph units: twice the halo's pixel width divided by the scale, 10
        // units in the 32 px example. Only the outer half shows, because the fill drawn next
        // covers the inner half.
        QPen pen(style.halo, haloPixels * 2 / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(glyph, pen);
    }
    painter.fillPath(glyph, style.fill);
}

QImage RenderGlyph(const QPainterPath& glyph, QSize size, const GlyphStyle& style) {
    QImage canvas = NewCanvas(size);
    DrawGlyph(canvas, glyph, style, QRectF(QPointF(0, 0), QSizeF(size)));
    return canvas;
}

}  // namespace skin
