#pragma once
// The desktop-lyrics tests: a fixed work area, the real window offscreen, and readings of its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/drawing/testing.h"
#include "platform/kit/runtime.h"
#include "services/desktop_lyrics/desktop_lyrics_window.h"

namespace lyricstest {

inline std::uint32_t Alpha(std::uint32_t argb) {
    return argb >> 24;
}
inline std::uint32_t Red(std::uint32_t argb) {
    return (argb >> 16) & 0xFF;
}
inline std::uint32_t Green(std::uint32_t argb) {
    return (argb >> 8) & 0xFF;
}
inline std::uint32_t Blue(std::uint32_t argb) {
    return argb & 0xFF;
}

// The box around the pixels that pass the test; empty (right < left) when none does.
struct Box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

inline Box FindInRows(const drawing::Bitmap& frame, int top, int bottom,
                      const std::function<bool(std::uint32_t)>& test);
inline Box Find(const drawing::Bitmap& frame, const std::function<bool(std::uint32_t)>& test) {
    return FindInRows(frame, 0, frame.Height(), test);
}

// The same within the rows from top up to (not including) bottom.
inline Box FindInRows(const drawing::Bitmap& frame, int top, int bottom,
                      const std::function<bool(std::uint32_t)>& test) {
    Box box;
    for (int y = std::max(0, top); y < std::min(bottom, frame.Height()); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            if (test(frame.Pixel(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

inline int Count(const drawing::Bitmap& frame, const std::function<bool(std::uint32_t)>& test) {
    int count = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            count += test(frame.Pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

inline bool Opaque(std::uint32_t argb) {
    return Alpha(argb) == 255;
}

class LyricsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::EnsureApplication();
        drawing::testing::SetWorkArea(drawing::Rect{0, 0, 800, 600});
    }
    void TearDown() override {
        lyrics_.Destroy();
        drawing::testing::ResetAll();
    }

    // A window of 600 x 150 showing the text with plain colours: no outline, no shadow, solid fills.
    void OpenPlain(int width = 600, int height = 150) {
        ASSERT_TRUE(lyrics_.Create(width, height));
        lyrics_.SetNormalColours(kRed, kRed, -1, 0);
        lyrics_.SetHighlightColours(kBlue, kBlue, -1, 0);
        lyrics_.SetShadow(0, 0, 0);
    }

    // Windows colour integers (0x00BBGGRR).
    static constexpr std::int32_t kRed = 0x0000FF;
    static constexpr std::int32_t kBlue = 0xFF0000;
    static constexpr std::int32_t kGreen = 0x00FF00;

    DesktopLyricsWindow lyrics_;
};

}  // namespace lyricstest
