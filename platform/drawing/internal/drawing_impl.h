#pragma once
// The Qt objects behind the drawing layer's classes. Only the layer's own sources and its testing library
// include this.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing/graphics.h"
#include "platform/drawing/layered_window.h"

namespace drawing {

struct LayeredWindow::Impl {
    QPointer<QWidget> widget;
    // Set once a close was honoured: the widget goes at the next turn of the loop, the window already has.
    bool closed = false;
    Bitmap picture;
    // Where mouse input reaches the window: where its picture is not fully transparent.
    QRegion inputRegion;
    bool inputEverywhere = true;
    std::map<std::string, std::intptr_t> properties;
    std::function<void(MouseMessage)> mouseHandler;
    std::function<bool()> closeHandler;
    std::function<void()> endSessionHandler;
    // Following the pointer by hand while the window system offers no move of its own.
    bool dragging = false;
    QPointF pressGlobal;
    QPoint pressWindowPos;
    QPointF lastPressGlobal;
};

}  // namespace drawing

namespace drawing::detail {

struct BitmapData {
    QImage image;  // Format_ARGB32_Premultiplied; null for an empty bitmap
};

struct BrushData {
    QBrush brush;
};

struct PenData {
    QPen pen;
};

// A text path keeps the runs of text it was made from: filling it draws the glyphs themselves, which the
// raster engine keeps ready-made, instead of rasterising every outline again; the outline path is made only
// when something strokes it.
struct TextRun {
    QFont font;
    QPointF baseline;
    QString text;
};
struct PathData {
    std::vector<TextRun> runs;
    mutable std::optional<QPainterPath> outline;
    const QPainterPath& Outline() const;
};

struct GraphicsData {
    QPainter painter;
};

inline QColor ColourFromArgb(std::uint32_t argb) {
    return QColor::fromRgba(argb);
}

inline QString ToQt(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The Qt font of an installed family at an em size in pixels with the style bits.
QFont MakeQtFont(const std::string& installedFamily, float emSize, int style);

// What tests set in place of the desktop (testing.h); empty means the real one.
struct Seams {
    std::optional<Rect> workArea;
    // Whether a family name counts as installed; asked before the real font collection.
    std::function<bool(std::u16string_view)> fontInstalled;
};
Seams& GetSeams();

// Tells every live window that the desktop session ends.
void NotifyEndSession();

}  // namespace drawing::detail
