// How the desktop lyrics draw: the drawing resources and their defaults, the operations that change font,
// background, shadow, colours and text, and one frame.
#include <algorithm>

#include "platform/codepage/codepage.h"
#include "services/desktop_lyrics/desktop_lyrics_window.h"

namespace {

// Default colours (0x00BBGGRR) of the plain and the highlighted text.
constexpr std::int32_t kNormalTop = 65251;
constexpr std::int32_t kNormalBottom = 45363;
constexpr std::int32_t kHighlightTop = 1344510;
constexpr std::int32_t kHighlightBottom = 65535;

// The families SetFont tries after the one asked for, in order.
constexpr char kFallbackFamilies[] = ";微软雅黑;楷体;黑体;宋体;Tahoma";

// The gradient's colours, the outline pen (colour -1: none) and the fill mode of one kind of text.
void SetTextColours(std::int32_t top, std::int32_t bottom, std::int32_t pen, int fillMode,
                    std::array<std::uint32_t, 2>& colours, std::optional<drawing::Pen>& outline, int& mode) {
    // The old outline is dropped first, so a pen of -1 removes one set earlier.
    outline.reset();
    if (pen != -1) {
        outline.emplace(ColourToArgb(pen, 255), 1.0f);
    }
    // Both gradient colours are always fully opaque; only the background and the shadow take an
    // alpha.
    colours = {ColourToArgb(top, 255), ColourToArgb(bottom, 255)};
    mode = fillMode;
}

}  // namespace

std::uint32_t ColourToArgb(std::int32_t colour, std::optional<int> alpha) {
    // Example: an alpha of 300 gives 255, an alpha of -5 gives 0, and no alpha gives 255.
    const int a = !alpha || *alpha > 255 ? 255 : std::max(0, *alpha);
    // The bytes of the 32 bits, lowest first: red, green, blue; the top byte is not looked at.
    const auto bits = static_cast<std::uint32_t>(colour);
    const std::uint32_t red = bits & 0xFF;
    const std::uint32_t green = (bits >> 8) & 0xFF;
    const std::uint32_t blue = (bits >> 16) & 0xFF;
    // Example: 0x00FF8040 has red 0x40, green 0x80 and blue 0xFF, so with alpha 255 the result is
    // 0xFF4080FF.
    return (static_cast<std::uint32_t>(a) << 24) | (red << 16) | (green << 8) | blue;
}

std::u16string ToWideText(std::string_view text) {
    // The text ends at its first zero byte, as the measurement reads it.
    const std::size_t end = text.find('\0');
    return codepage::MultiByteToWideChar(codepage::kGbk, text.substr(0, end));
}

std::unique_ptr<drawing::Font> CreateFirstAvailableFont(std::string_view families, float size, int style) {
    std::size_t start = 0;
    // The <= lets the name after the last ";" be read; a trailing ";" gives an empty name, which
    // is skipped, and the next step ends the loop.
    while (start <= families.size()) {
        std::size_t end = families.find(';', start);
        if (end == std::string_view::npos) {
            end = families.size();
        }
        const std::string_view name = families.substr(start, end - start);
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        std::unique_ptr<drawing::FontFamily> family = drawing::FontFamily::FromName(ToWideText(name));
        if (!family) {
            continue;
        }
        // When a family exists but no font can be made from it, the next name in the list is
        // tried.
        if (std::unique_ptr<drawing::Font> font = drawing::Font::Create(*family, size, style)) {
            return font;
        }
    }
    return nullptr;
}

void DesktopLyricsWindow::InitResources() {
    if (resourcesReady_) {
        return;
    }
    // The flag is set before the setters run, so later Attach calls leave the settings made since
    // then untouched.
    resourcesReady_ = true;
    stringFormat_.flags = drawing::kStringFormatNoWrap;
    stringFormat_.alignment = 1;
    stringFormat_.lineAlignment = 0;
    // An empty family makes the list begin with ";", so the first fallback family is the first one
    // tried.
    SetFont("", 50, true, false, false);
    SetBackground(0, 0, false);
    SetShadow(0, 150, 2, false);
    SetNormalColours(kNormalTop, kNormalBottom, 0, kFillVertical);
    SetHighlightColours(kHighlightTop, kHighlightBottom, 0, kFillVertical);
}

void DesktopLyricsWindow::SetFont(std::string_view family, int size, bool bold, bool italic, bool underline) {
    const int style = (bold ? drawing::kFontBold : 0) | (italic ? drawing::kFontItalic : 0) |
                      (underline ? drawing::kFontUnderline : 0);
    font_.reset();
    font_ =
        CreateFirstAvailableFont(std::string(family) + kFallbackFamilies, static_cast<float>(size), style);
    // When no family works, font_ stays null and the old family, size and style remain;
    // DrawLyricText then draws nothing.
    if (font_) {
        fontFamily_ = std::make_unique<drawing::FontFamily>(font_->Family());
        fontSize_ = font_->Size();
        fontStyle_ = font_->Style();
    }
}

std::u16string DesktopLyricsWindow::FontFamilyName() const {
    return font_ ? font_->Family().Name() : std::u16string();
}

void DesktopLyricsWindow::SetBackground(std::int32_t colour, int alpha, bool redraw) {
    backgroundBrush_.reset();
    // An alpha of 0 or below leaves no brush, and FillBackground then paints nothing.
    if (alpha > 0) {
        backgroundBrush_ = drawing::Brush::Solid(ColourToArgb(colour, alpha));
    }
    if (redraw && IsCreated()) {
        Redraw();
    }
}

void DesktopLyricsWindow::SetShadow(std::int32_t colour, int alpha, int size, bool redraw) {
    shadowBrush_.reset();
    // The size is stored, clamped to 0, even when there is no brush; a shadow needs both an alpha
    // and a size of at least 1.
    shadowSize_ = std::max(0, size);
    if (alpha >= 1 && size >= 1) {
        shadowBrush_ = drawing::Brush::Solid(ColourToArgb(colour, alpha));
    }
    if (redraw && IsCreated()) {
        Redraw();
    }
}

void DesktopLyricsWindow::SetNormalColours(std::int32_t top, std::int32_t bottom, std::int32_t pen,
                                           int fillMode) {
    SetTextColours(top, bottom, pen, fillMode, normalColours_, normalPen_, normalFillMode_);
}

void DesktopLyricsWindow::SetHighlightColours(std::int32_t top, std::int32_t bottom, std::int32_t pen,
                                              int fillMode) {
    SetTextColours(top, bottom, pen, fillMode, highlightColours_, highlightPen_, highlightFillMode_);
}

void DesktopLyricsWindow::SetText(std::string_view text, int percent) {
    text_ = ToWideText(text);
    hasText_ = true;
    // Example: 150 is stored as 100 and -3 as 0.
    highlightPercent_ = std::clamp(percent, 0, 100);
    Redraw();
}

void DesktopLyricsWindow::Redraw() {
    // Without a window there is nothing to show a frame on: the text and settings wait for the next one.
    if (!IsCreated() || width_ <= 0 || height_ <= 0) {
        return;
    }
    // The frame's size comes from width_ and height_ as Create set them; Move does not change it.
    bitmap_ = drawing::Bitmap(width_, height_);
    {
        drawing::Graphics graphics(bitmap_);
        FillBackground(graphics);
        DrawLyricText(graphics);
    }
    // The Graphics closed at the end of the block above, so the frame is complete when it is
    // handed to the window.
    window_->Update(bitmap_);
}

void DesktopLyricsWindow::FillBackground(drawing::Graphics& graphics) {
    if (backgroundBrush_) {
        graphics.FillRectangle(*backgroundBrush_,
                               {0, 0, static_cast<float>(width_), static_cast<float>(height_)});
    }
}

void DesktopLyricsWindow::DrawLyricText(drawing::Graphics& graphics) {
    // No font or no text yet: nothing to measure, nothing drawn.
    if (!font_ || !fontFamily_ || !hasText_) {
        return;
    }
    // The text is measured with an empty layout rectangle and then centred. Example: in a 1920 by
    // 150 frame, a 600 by 70 measurement gives a box at x 660, y 40.
    const drawing::RectF measured = graphics.MeasureString(text_, *font_, {}, stringFormat_);
    const drawing::RectF box{(static_cast<float>(width_) - measured.width) / 2,
                             (static_cast<float>(height_) - measured.height) / 2, measured.width,
                             measured.height};

    // The shadow is the same text moved right and down by shadowSize_, filled before the main text
    // so that the text covers it.
    if (shadowBrush_) {
        drawing::Path shadow;
        const auto offset = static_cast<float>(shadowSize_);
        shadow.AddString(text_, *fontFamily_, fontStyle_, fontSize_,
                         {box.x + offset, box.y + offset, box.width, box.height}, stringFormat_);
        graphics.FillPath(*shadowBrush_, shadow);
    }

    drawing::Path path;
    path.AddString(text_, *fontFamily_, fontStyle_, fontSize_, box, stringFormat_);
    // The outline is drawn before the fill, so the fill is painted over it.
    if (normalPen_) {
        graphics.DrawPath(*normalPen_, path);
    }
    graphics.FillPath(MakeBrush(normalFillMode_, normalColours_, box), path);

    // The highlight repaints the same path, clipped from the left edge of the box. Example: 40
    // percent of a 500-wide box clips to the first 200 units.
    if (highlightPercent_ > 0) {
        const bool clipped = highlightPercent_ < 100;
        if (clipped) {
            graphics.SetClip(
                {box.x, box.y, box.width * static_cast<float>(highlightPercent_) / 100, box.height});
        }
        if (highlightPen_) {
            graphics.DrawPath(*highlightPen_, path);
        }
        graphics.FillPath(MakeBrush(highlightFillMode_, highlightColours_, box), path);
        if (clipped) {
            // Without this reset, later drawing on this Graphics would stay clipped.
            graphics.ResetClip();
        }
    }
}

drawing::Brush DesktopLyricsWindow::MakeBrush(int fillMode, const std::array<std::uint32_t, 2>& colours,
                                              const drawing::RectF& box) {
    // The top colour sits at the top edge of the box and the bottom colour at its bottom edge.
    if (fillMode == kFillVertical) {
        return drawing::Brush::LinearGradient({box.x, box.y}, {box.x, box.y + box.height}, colours[0],
                                              colours[1]);
    }
    // The gradient reaches the bottom colour at half the box's height.
    if (fillMode == kFillMirrored) {
        return drawing::Brush::LinearGradient({box.x, box.y}, {box.x, box.y + box.height / 2}, colours[0],
                                              colours[1]);
    }
    // Any other mode, 0 included, fills with the top colour alone.
    return drawing::Brush::Solid(colours[0]);
}
