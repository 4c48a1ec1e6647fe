#pragma once
// The drawing calls the desktop-lyrics window makes: fonts and families, string formats, text paths, solid
// and linear-gradient brushes, pens, clipping and text measurement on a graphics object over a 32-bit ARGB
// picture. Texts are UTF-16; colours are ARGB (0xAARRGGBB); sizes and places are floating-point pixels.
// A failed step (a family that is not installed, a size of 0) gives no object and draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace drawing {

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct PointF {
    float x = 0;
    float y = 0;
};

// Font style bits.
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontUnderline = 4;

namespace detail {
struct BitmapData;
struct BrushData;
struct PenData;
struct PathData;
struct GraphicsData;
}  // namespace detail

// A picture of width x height 32-bit pixels with per-pixel alpha; a new one is fully transparent (all 0).
class Bitmap {
  public:
    Bitmap();
    Bitmap(int width, int height);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    ~Bitmap();

    bool IsNull() const;
    int Width() const;
    int Height() const;
    // The pixel as 0xAARRGGBB (not premultiplied); 0 outside the picture.
    std::uint32_t Pixel(int x, int y) const;

    detail::BitmapData& Data() const { return *data_; }

  private:
    std::unique_ptr<detail::BitmapData> data_;
};

// A font family of the system's collection. Families that the desktop platform of this program names
// (微软雅黑, 黑体, 楷体, 宋体, Tahoma) stand for installed fonts that draw the same scripts, so Chinese text
// never shows as boxes.
class FontFamily {
  public:
    // The family of an installed font, or null when there is none by that name.
    static std::unique_ptr<FontFamily> FromName(std::u16string_view name);

    // The name the family was asked for, and the installed family that draws it.
    const std::u16string& Name() const { return name_; }
    const std::string& InstalledName() const { return installed_; }

  private:
    FontFamily(std::u16string name, std::string installed);
    std::u16string name_;
    std::string installed_;
};

// A font of a family with an em size in pixels and a style (the bits above).
class Font {
  public:
    // Null when the size is not a positive number.
    static std::unique_ptr<Font> Create(const FontFamily& family, float emSize, int style);

    const FontFamily& Family() const { return family_; }
    float Size() const { return size_; }
    int Style() const { return style_; }

  private:
    Font(const FontFamily& family, float emSize, int style);
    FontFamily family_;
    float size_;
    int style_;
};

// Layout of a text in its box: 0 near, 1 centre, 2 far, across (alignment) and down (line alignment).
// Lines are never wrapped; "\r\n" (and a lone "\n" or "\r") breaks a line.
struct StringFormat {
    int flags = 0;
    int alignment = 0;
    int lineAlignment = 0;
};
inline constexpr int kStringFormatNoWrap = 4096;

class Brush {
  public:
    static Brush Solid(std::uint32_t argb);
    // A gradient from colour1 at `from` to colour2 at `to`, mirrored beyond both ends (tile-flip).
    static Brush LinearGradient(PointF from, PointF to, std::uint32_t colour1, std::uint32_t colour2);
    Brush(const Brush& other);
    Brush& operator=(const Brush& other);
    ~Brush();

    detail::BrushData& Data() const { return *data_; }

  private:
    Brush();
    std::unique_ptr<detail::BrushData> data_;
};

class Pen {
  public:
    Pen(std::uint32_t argb, float width);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();

    detail::PenData& Data() const { return *data_; }

  private:
    std::unique_ptr<detail::PenData> data_;
};

// Outlines of glyphs, filled and drawn as shapes.
class Path {
  public:
    Path();
    ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Adds the glyph outlines of the text, laid out in the box by the format, in the family, style and em
    // size given. A family that is not installed adds nothing.
    void AddString(std::u16string_view text, const FontFamily& family, int style, float emSize,
                   const RectF& layout, const StringFormat& format);
    bool IsEmpty() const;

    detail::PathData& Data() const { return *data_; }

  private:
    std::unique_ptr<detail::PathData> data_;
};

// Draws into a bitmap, anti-aliased, for as long as it lives.
class Graphics {
  public:
    explicit Graphics(Bitmap& target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void FillRectangle(const Brush& brush, const RectF& rect);
    void FillPath(const Brush& brush, const Path& path);
    void DrawPath(const Pen& pen, const Path& path);
    // Limits drawing to the rectangle (replacing an earlier clip) until ResetClip.
    void SetClip(const RectF& rect);
    void ResetClip();
    // The box the text takes when laid out from the box's top-left corner with the font: the widest line's
    // advance and the height of all its lines.
    RectF MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                        const StringFormat& format);

  private:
    std::unique_ptr<detail::GraphicsData> data_;
};

}  // namespace drawing
