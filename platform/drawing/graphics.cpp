/*
 * Draws onto in-memory images with Qt. A Bitmap owns a premultiplied ARGB image that starts
 * transparent, and a Graphics opened on it paints fills, clips and text paths through one QPainter
 * until the Graphics is destroyed. Brush, Pen and Path each own their Qt data, and copying one
 * copies that data. A Path records text as runs of font, baseline and string, and builds its
 * outline only when asked, keeping it until the next AddString. Every Graphics call does nothing
 * when its bitmap was null, because the painter was then never begun.
 */
#include "platform/drawing/graphics.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/drawing/internal/drawing_impl.h"
#include "platform/drawing/internal/fonts.h"

namespace drawing {

namespace detail {

QFont MakeQtFont(const std::string& installedFamily, float emSize, int style) {
    QFont font(QString::fromStdString(installedFamily));
    // The em size is rounded to whole pixels, and anything that rounds below 1 (0.4 gives 0)
    // becomes 1, so a font is never zero pixels tall.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(emSize))));
    font.setBold((style & kFontBold) != 0);
    font.setItalic((style & kFontItalic) != 0);
    font.setUnderline((style & kFontUnderline) != 0);
    // Glyph outlines for paths: no hinting, so the outline scales as designed.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Seams& GetSeams() {
    // The same object comes back on every call; it is built on first use.
    static Seams seams;
    return seams;
}

}  // namespace detail

namespace {

// "\r\n", a lone "\n" and a lone "\r" each end a line.
QStringList SplitLines(std::u16string_view text) {
    QString all = detail::ToQt(text);
    // "\r\n" must become "\n" before lone "\r" does: the other order turns "a\r\nb" into "a\n\nb",
    // three lines with an empty one.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty pieces are kept, so "a\n" gives two lines, the second empty.
    return all.split(QLatin1Char('\n'));
}

// 1 centres and 2 puts the extent against the far end; any other value keeps the start. With start
// 10, room 100 and extent 40, 1 gives 40 and 2 gives 70; an extent wider than the room starts
// before `start`.
float AlignedStart(int alignment, float start, float room, float extent) {
    if (alignment == 1) {
        return start + (room - extent) / 2;
    }
    if (alignment == 2) {
        return start + room - extent;
    }
    return start;
}

}  // namespace

// Bitmap.

Bitmap::Bitmap() : data_(std::make_unique<detail::BitmapData>()) {}

Bitmap::Bitmap(int width, int height) : Bitmap() {
    // A size that is not positive leaves the image null.
    if (width > 0 && height > 0) {
        data_->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        data_->image.fill(Qt::transparent);
    }
}

Bitmap::Bitmap(const Bitmap& other) : data_(std::make_unique<detail::BitmapData>(*other.data_)) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    *data_ = *other.data_;
    return *this;
}

Bitmap::~Bitmap() = default;

bool Bitmap::IsNull() const {
    return data_->image.isNull();
}
int Bitmap::Width() const {
    return data_->image.width();
}
int Bitmap::Height() const {
    return data_->image.height();
}

std::uint32_t Bitmap::Pixel(int x, int y) const {
    if (!data_->image.valid(x, y)) {
        return 0;
    }
    // The stored pixel is premultiplied; callers get plain ARGB, and 0 for a point outside the
    // image.
    return qUnpremultiply(data_->image.pixel(x, y));
}

// Families and fonts.

FontFamily::FontFamily(std::u16string name, std::string installed)
    : name_(std::move(name)), installed_(std::move(installed)) {}

std::unique_ptr<FontFamily> FontFamily::FromName(std::u16string_view name) {
    std::optional<std::string> installed = detail::ResolveFamily(name);
    if (!installed) {
        return nullptr;
    }
    return std::unique_ptr<FontFamily>(new FontFamily(std::u16string(name), *installed));
}

Font::Font(const FontFamily& family, float emSize, int style)
    : family_(family), size_(emSize), style_(style) {}

std::unique_ptr<Font> Font::Create(const FontFamily& family, float emSize, int style) {
    // The negated test also turns away NaN, and isfinite turns away infinity.
    if (!(emSize > 0) || !std::isfinite(emSize)) {
        return nullptr;
    }
    return std::unique_ptr<Font>(
        new Font(family, emSize, style & (kFontBold | kFontItalic | kFontUnderline)));
}

// Brushes and pens.

Brush::Brush() : data_(std::make_unique<detail::BrushData>()) {}
Brush::Brush(const Brush& other) : data_(std::make_unique<detail::BrushData>(*other.data_)) {}
Brush& Brush::operator=(const Brush& other) {
    *data_ = *other.data_;
    return *this;
}
Brush::~Brush() = default;

Brush Brush::Solid(std::uint32_t argb) {
    Brush brush;
    brush.data_->brush = QBrush(detail::ColourFromArgb(argb));
    return brush;
}

Brush Brush::LinearGradient(PointF from, PointF to, std::uint32_t colour1, std::uint32_t colour2) {
    QLinearGradient gradient(QPointF(from.x, from.y), QPointF(to.x, to.y));
    gradient.setColorAt(0, detail::ColourFromArgb(colour1));
    gradient.setColorAt(1, detail::ColourFromArgb(colour2));
    // Past the two points the colours mirror back and forth.
    gradient.setSpread(QGradient::ReflectSpread);
    Brush brush;
    brush.data_->brush = QBrush(gradient);
    return brush;
}

Pen::Pen(std::uint32_t argb, float width) : data_(std::make_unique<detail::PenData>()) {
    data_->pen = QPen(QBrush(detail::ColourFromArgb(argb)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}
Pen::Pen(const Pen& other) : data_(std::make_unique<detail::PenData>(*other.data_)) {}
Pen& Pen::operator=(const Pen& other) {
    *data_ = *other.data_;
    return *this;
}
Pen::~Pen() = default;

// Paths.

Path::Path() : data_(std::make_unique<detail::PathData>()) {}

const QPainterPath& detail::PathData::Outline() const {
    // The outline is built once and cached; AddString clears the cache. Odd-even filling makes the
    // enclosed parts of glyphs holes.
    if (!outline) {
        outline.emplace();
        outline->setFillRule(Qt::OddEvenFill);
        for (const TextRun& run : runs) {
            outline->addText(run.baseline, run.font, run.text);
        }
    }
    return *outline;
}
Path::~Path() = default;

void Path::AddString(std::u16string_view text, const FontFamily& family, int style, float emSize,
                     const RectF& layout, const StringFormat& format) {
    // Written as a negation so that NaN adds nothing too.
    if (!(emSize > 0)) {
        return;
    }
    const QFont font = detail::MakeQtFont(family.InstalledName(), emSize, style);
    const QFontMetricsF metrics(font);
    const QStringList lines = SplitLines(text);
    const float lineHeight = static_cast<float>(metrics.lineSpacing());
    const float total = lineHeight * static_cast<float>(lines.size());
    // The whole block is placed vertically at once: with a spacing of 20, three lines (60) in a
    // height of 100 and lineAlignment 1, the first line's top is y + 20.
    float top = AlignedStart(format.lineAlignment, layout.y, layout.height, total);
    for (const QString& line : lines) {
        const float advance = static_cast<float>(metrics.horizontalAdvance(line));
        const float left = AlignedStart(format.alignment, layout.x, layout.width, advance);
        // An empty line adds no run but still takes its line height below.
        if (!line.isEmpty()) {
            // Qt places text by its baseline, one ascent below the line's top.
            data_->runs.push_back({font, QPointF(left, top + metrics.ascent()), line});
        }
        top += lineHeight;
    }
    data_->outline.reset();
}

bool Path::IsEmpty() const {
    return data_->Outline().isEmpty();
}

// Graphics.

Graphics::Graphics(Bitmap& target) : data_(std::make_unique<detail::GraphicsData>()) {
    if (!target.IsNull()) {
        // With a null bitmap the painter stays inactive, and every method below checks that first.
        data_->painter.begin(&target.Data().image);
        data_->painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    }
}

Graphics::~Graphics() {
    if (data_->painter.isActive()) {
        data_->painter.end();
    }
}

void Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
    if (data_->painter.isActive()) {
        data_->painter.fillRect(QRectF(rect.x, rect.y, rect.width, rect.height), brush.Data().brush);
    }
}

void Graphics::FillPath(const Brush& brush, const Path& path) {
    if (!data_->painter.isActive()) {
        return;
    }
    // The glyphs drawn with the brush fill exactly what the outlines enclose.
    QPainter& painter = data_->painter;
    // drawText paints with the pen, so the brush, a gradient included, is carried in a pen.
    painter.setPen(QPen(brush.Data().brush, 0));
    for (const detail::TextRun& run : path.Data().runs) {
        painter.setFont(run.font);
        painter.drawText(run.baseline, run.text);
    }
}

void Graphics::DrawPath(const Pen& pen, const Path& path) {
    if (data_->painter.isActive()) {
        data_->painter.strokePath(path.Data().Outline(), pen.Data().pen);
    }
}

void Graphics::SetClip(const RectF& rect) {
    if (data_->painter.isActive()) {
        // The new rectangle replaces any earlier clip; it is not intersected with it.
        data_->painter.setClipRect(QRectF(rect.x, rect.y, rect.width, rect.height), Qt::ReplaceClip);
    }
}

void Graphics::ResetClip() {
    if (data_->painter.isActive()) {
        data_->painter.setClipping(false);
    }
}

RectF Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                              const StringFormat&) {
    // The format is not used: the width is the widest line's advance and the height is the line
    // spacing times the number of lines, placed at the layout's corner whatever its size.
    const QFontMetricsF metrics(detail::MakeQtFont(font.Family().InstalledName(), font.Size(), font.Style()));
    const QStringList lines = SplitLines(text);
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return RectF{layout.x, layout.y, static_cast<float>(widest),
                 static_cast<float>(metrics.lineSpacing() * static_cast<qreal>(lines.size()))};
}

}  // namespace drawing
