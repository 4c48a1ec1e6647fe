#pragma once
// The floating desktop lyrics: a window without frame or caption above all other windows, out of the
// taskbar, over the bottom of the desktop's work area, showing one or two lines of lyric text drawn with
// shadow, outline and colour gradients on a transparent background. Its whole picture is drawn off screen
// and handed to the window with per-pixel alpha; it shows a new picture only when Redraw (or SetText) is
// called. The player holds one, created at program entry and kept until exit; a window can be created,
// destroyed and created again, and the drawing settings made before stay in force.
//
// Texts are GBK (they may hold "\r\n"); colours are Windows colour integers laid out 0x00BBGGRR, whose top
// byte is ignored. Everything runs on the window thread.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drawing/graphics.h"
#include "platform/drawing/layered_window.h"

// Module start-up, run once by the program entry before any window exists. Nothing needs registering
// here; the drawing starts when the first window is made, so the start-up costs nothing.
void RegisterLyricsWindowClass();
void StartGdiplusOnce();

// The window's class name and title, and the names of the numbers kept beside the window.
inline constexpr char kLyricsWindowClass[] = "LyvaneLyricsWindow";
inline constexpr char kPrevWndProcProperty[] = "Lyvane_PrevWndProc";
inline constexpr char kHitMoveProperty[] = "Lyvane_HitMove";
inline constexpr char kNoCloseProperty[] = "Lyvane_NoClose";

// Fill modes of the plain and the highlighted text.
inline constexpr int kFillVertical = 1;
inline constexpr int kFillMirrored = 2;

// A Windows colour integer (0x00BBGGRR, top byte ignored) as ARGB with the alpha (omitted: 255; above 255
// counts as 255, below 0 as 0).
std::uint32_t ColourToArgb(std::int32_t colour, std::optional<int> alpha = std::nullopt);
// A GBK text as UTF-16 with its terminating zero.
std::u16string ToWideText(std::string_view text);
// The font of the first family of a ";"-separated list that can be made (empty names skipped), or null.
std::unique_ptr<drawing::Font> CreateFirstAvailableFont(std::string_view families, float size, int style = 0);

class DesktopLyricsWindow {
  public:
    DesktopLyricsWindow();
    ~DesktopLyricsWindow();
    // One object per window: a copy would own the same window twice.
    DesktopLyricsWindow(const DesktopLyricsWindow&) = delete;
    DesktopLyricsWindow& operator=(const DesktopLyricsWindow&) = delete;

    // Window.

    // Creates the window over the bottom of the work area (default width: the work area's; height 150)
    // with the drag on. False when a window exists already or none could be made.
    bool Create(std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt);
    // Binds a window to the object and makes the drawing resources ready.
    bool Attach(std::unique_ptr<drawing::LayeredWindow> window);
    // Destroys the window; false when there was none.
    bool Destroy();

    // Drawing resources (defaults in InitResources).
    void InitResources();
    void SetFont(std::string_view family, int size, bool bold = false, bool italic = false,
                 bool underline = false);
    void SetBackground(std::int32_t colour, int alpha, bool redraw = false);
    void SetShadow(std::int32_t colour, int alpha, int size, bool redraw = false);
    // Pen colour -1: no outline. These do not redraw.
    void SetNormalColours(std::int32_t top, std::int32_t bottom, std::int32_t pen, int fillMode);
    void SetHighlightColours(std::int32_t top, std::int32_t bottom, std::int32_t pen, int fillMode);

    void Show();
    void Hide();
    void Move(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt,
              std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
              bool noRedraw = false);
    int GetWidth() const;
    int GetHeight() const;
    int GetTop() const;
    int GetLeft() const;
    // The window while it exists, else null.
    drawing::LayeredWindow* GetHandle() const;
    bool IsCreated() const;
    bool SetTopmost(bool on);
    void SetDragMove(bool on);
    void SetNoClose(bool on);

    // Text and drawing.

    // Stores the text and the highlighted share of its width (clamped to 0..100) and redraws at once.
    void SetText(std::string_view text, int percent = 0);
    // Draws a frame and hands it to the window (nothing without a window).
    void Redraw();
    void FillBackground(drawing::Graphics& graphics);
    void DrawLyricText(drawing::Graphics& graphics);
    drawing::Brush MakeBrush(int fillMode, const std::array<std::uint32_t, 2>& colours,
                             const drawing::RectF& box);
    void ReservedA(int) {}
    void ReservedB(int) {}

    // What the object holds, for its users and tests.
    const drawing::Bitmap& Frame() const { return bitmap_; }
    const std::u16string& Text() const { return text_; }
    int HighlightPercent() const { return highlightPercent_; }
    const std::array<std::uint32_t, 2>& NormalColours() const { return normalColours_; }
    const std::array<std::uint32_t, 2>& HighlightColours() const { return highlightColours_; }
    int NormalFillMode() const { return normalFillMode_; }
    int HighlightFillMode() const { return highlightFillMode_; }
    int ShadowSize() const { return shadowSize_; }
    bool HasShadow() const { return shadowBrush_.has_value(); }
    bool HasBackground() const { return backgroundBrush_.has_value(); }
    // The family the font was made from ("" without a font), its size and style.
    std::u16string FontFamilyName() const;
    float FontSize() const { return fontSize_; }
    int FontStyle() const { return fontStyle_; }

  private:
    // The window's messages (the behaviours the window procedure adds to the window).
    void OnLyricsWndMouse(drawing::MouseMessage message);
    bool OnLyricsWndClose();
    void OnLyricsWndQueryEndSession();

    std::unique_ptr<drawing::LayeredWindow> window_;
    // The frame last drawn; replaced at every Redraw.
    drawing::Bitmap bitmap_;
    int width_ = 0;
    int height_ = 0;
    bool resourcesReady_ = false;
    std::u16string text_;
    bool hasText_ = false;
    int highlightPercent_ = 0;
    std::array<std::uint32_t, 2> normalColours_{0, 0};
    int normalFillMode_ = 0;
    std::optional<drawing::Pen> normalPen_;
    std::array<std::uint32_t, 2> highlightColours_{0, 0};
    int highlightFillMode_ = 0;
    std::optional<drawing::Pen> highlightPen_;
    std::optional<drawing::Brush> shadowBrush_;
    int shadowSize_ = 0;
    std::unique_ptr<drawing::Font> font_;
    int fontStyle_ = 0;
    float fontSize_ = 0;
    std::unique_ptr<drawing::FontFamily> fontFamily_;
    std::optional<drawing::Brush> backgroundBrush_;
    drawing::StringFormat stringFormat_;
};
