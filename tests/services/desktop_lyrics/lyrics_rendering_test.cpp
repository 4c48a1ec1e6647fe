// The desktop lyrics' picture: colours, fill modes, the highlighted share, shadow, outline, background,
// line breaks, fonts, and text that is not what a lyric should be.
#include <string>

#include "tests/services/desktop_lyrics/lyrics_test_support.h"

namespace lyricstest {
namespace {

TEST(ColourToArgbTest, BytesOfTheColourIntegerWithAlpha) {
    struct Case {
        std::int32_t colour;
        std::optional<int> alpha;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {65251, {}, 0xFFE3FE00},       // red E3, green FE, blue 0
        {0x7F00FEE3, {}, 0xFFE3FE00},  // the top byte is not looked at
        {-146382, {}, 0xFF32C4FD},     // the stored default lyrics colour, 0xFFFDC432
        {static_cast<std::int32_t>(0xFF00A4F7u), {}, 0xFFF7A400},  // a picker value with its alpha byte
        {1344510, 255, 0xFFFE8314},
        {0, 150, 0x96000000},
        {0x123456, 300, 0xFF563412},
        {0x123456, -5, 0x00563412},
        {0x123456, 0, 0x00563412},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourToArgb(c.colour, c.alpha), c.argb) << c.colour;
    }
}

TEST_F(LyricsWindowTest, DefaultsOfANewWindow) {
    ASSERT_TRUE(lyrics_.Create(600, 150));
    EXPECT_EQ(lyrics_.NormalColours()[0], 0xFFE3FE00u);
    EXPECT_EQ(lyrics_.NormalColours()[1], 0xFF33B100u);
    EXPECT_EQ(lyrics_.HighlightColours()[0], 0xFFFE8314u);
    EXPECT_EQ(lyrics_.HighlightColours()[1], 0xFFFFFF00u);
    EXPECT_EQ(lyrics_.NormalFillMode(), 1);
    EXPECT_EQ(lyrics_.HighlightFillMode(), 1);
    EXPECT_TRUE(lyrics_.HasShadow());
    EXPECT_EQ(lyrics_.ShadowSize(), 2);
    EXPECT_FALSE(lyrics_.HasBackground());
    EXPECT_EQ(lyrics_.FontSize(), 50.0f);
    EXPECT_EQ(lyrics_.FontStyle(), drawing::kFontBold);
    EXPECT_EQ(lyrics_.FontFamilyName(), u"微软雅黑");

    // The defaults draw the slogan legibly: opaque letters between the two default colours, in the middle.
    lyrics_.SetText("Quorvel-好品质 好心情");
    const drawing::Bitmap& frame = lyrics_.Frame();
    const Box ink =
        Find(frame, [](std::uint32_t p) { return Opaque(p) && Green(p) > 0x90 && Blue(p) < 0x20; });
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.CentreX(), 300, 12);
    EXPECT_NEAR(ink.CentreY(), 75, 12);
    EXPECT_GT(ink.right - ink.left, 300) << "seven Chinese characters and a word at 50 pixels";
    EXPECT_EQ(Alpha(frame.Pixel(0, 0)), 0u);
    EXPECT_EQ(Alpha(frame.Pixel(599, 149)), 0u);
}

// The highlighted share: left of the split the highlight colour, right of it the plain one, on every line.
struct HighlightCase {
    const char* text;
    int percent;
    double share;  // expected share of the text box in the highlight colour
};

TEST_F(LyricsWindowTest, HighlightCoversItsShareOfTheTextWidth) {
    OpenPlain();
    const HighlightCase cases[] = {
        {"中国人民大会", 0, 0.0},           {"中国人民大会", 50, 0.5},  {"中国人民大会", 100, 1.0},
        {"中国人民大会", 40, 0.4},          {"中国人民大会", 150, 1.0}, {"中国人民大会", -3, 0.0},
        {"一二三四\r\n一二三四", 25, 0.25},
    };
    for (const HighlightCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.percent));
        lyrics_.SetText(c.text, c.percent);
        EXPECT_EQ(lyrics_.HighlightPercent(), std::clamp(c.percent, 0, 100));
        const drawing::Bitmap& frame = lyrics_.Frame();
        // Letters' pixels in one colour or, on anti-aliased edges, a mix of the two: classed by the larger.
        auto red = [](std::uint32_t p) { return Opaque(p) && Red(p) > Blue(p); };
        auto blue = [](std::uint32_t p) { return Opaque(p) && Blue(p) > Red(p); };
        const Box all = Find(frame, Opaque);
        const Box highlighted = Find(frame, blue);
        const Box plain = Find(frame, red);
        ASSERT_FALSE(all.Empty());
        EXPECT_EQ(Count(frame, [](std::uint32_t p) { return Opaque(p) && Green(p) != 0; }), 0)
            << "nothing but the two fill colours";
        if (c.share == 0.0) {
            EXPECT_TRUE(highlighted.Empty());
            continue;
        }
        if (c.share == 1.0) {
            EXPECT_TRUE(plain.Empty());
            continue;
        }
        // The ink spans the text box up to the letters' side bearings, so the split lies within a few pixels
        // of the box's share; the box is centred, so 50 % splits at the window's middle exactly.
        const double split = c.percent == 50 ? 300 : all.left + c.share * (all.right - all.left);
        const double tolerance = c.percent == 50 ? 1 : 6;
        EXPECT_LE(highlighted.right, split + tolerance);
        EXPECT_GE(plain.left, split - tolerance);
        // Both colours reach the split (up to the gap between two letters).
        EXPECT_GT(highlighted.right, split - 25);
        EXPECT_LT(plain.left, split + 25);
        EXPECT_EQ(highlighted.left, all.left);
        EXPECT_EQ(plain.right, all.right);
        // Both colours on both lines of a two-line text.
        if (std::string(c.text).find("\r\n") != std::string::npos) {
            const int middle = (all.top + all.bottom) / 2;
            EXPECT_LT(highlighted.top, middle);
            EXPECT_GT(highlighted.bottom, middle);
            EXPECT_LT(plain.top, middle);
            EXPECT_GT(plain.bottom, middle);
        }
    }
}

// Fill modes: the colour at the top, the middle and the bottom of the letters' ink.
TEST_F(LyricsWindowTest, FillModesPaintTheGradients) {
    OpenPlain();
    struct Case {
        int mode;
        bool topIsTopColour, middleIsTopColour, bottomIsTopColour;
    };
    const Case cases[] = {
        {1, true, false, false},  // top colour at the top, bottom colour at the bottom
        {2, true, false, true},   // mirrored at half height: the bottom colour in the middle
        {7, true, true, true},    // any other mode: one solid colour
        {0, true, true, true},
    };
    // A glyph with long strokes from top to bottom.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        lyrics_.SetNormalColours(kRed, kBlue, -1, c.mode);
        lyrics_.SetText("川目");
        const drawing::Bitmap& frame = lyrics_.Frame();
        const Box ink = Find(frame, Opaque);
        ASSERT_FALSE(ink.Empty());
        // Rows sampled through the ink; a pixel is "top colour" when red outweighs blue.
        auto rowColour = [&](int y, bool& topColour) {
            for (int x = ink.left; x <= ink.right; ++x) {
                const std::uint32_t p = frame.Pixel(x, y);
                if (Opaque(p)) {
                    topColour = Red(p) > Blue(p);
                    return true;
                }
            }
            return false;
        };
        bool top = false, bottom = false, middle = false;
        ASSERT_TRUE(rowColour(ink.top + 1, top));
        ASSERT_TRUE(rowColour(ink.bottom - 1, bottom));
        // The middle of the text box is the middle of the window.
        ASSERT_TRUE(rowColour(75, middle) || rowColour(74, middle) || rowColour(76, middle));
        EXPECT_EQ(top, c.topIsTopColour);
        EXPECT_EQ(middle, c.middleIsTopColour);
        EXPECT_EQ(bottom, c.bottomIsTopColour);
        if (c.mode != 1 && c.mode != 2) {
            EXPECT_EQ(Count(frame, [](std::uint32_t p) { return Opaque(p) && p != 0xFFFF0000u; }), 0);
        }
    }
}

TEST_F(LyricsWindowTest, ShadowLiesBelowRightOfTheLetters) {
    OpenPlain();
    const auto shadowPixel = [](std::uint32_t p) {
        return Alpha(p) >= 140 && Alpha(p) <= 160 && Red(p) == 0 && Green(p) == 0 && Blue(p) == 0;
    };
    const auto letterPixel = [](std::uint32_t p) { return p == 0xFFFF0000u; };
    struct Case {
        int alpha, size;
        bool shadow;
        int storedSize;
    };
    const Case cases[] = {
        {150, 2, true, 2}, {150, 5, true, 5}, {0, 2, false, 2}, {150, 0, false, 0}, {150, -4, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alpha) + "/" + std::to_string(c.size));
        lyrics_.SetShadow(0, c.alpha, c.size);
        EXPECT_EQ(lyrics_.ShadowSize(), c.storedSize);
        lyrics_.SetText("一二三");
        const drawing::Bitmap& frame = lyrics_.Frame();
        const Box letters = Find(frame, letterPixel);
        const Box shadow = Find(frame, shadowPixel);
        ASSERT_FALSE(letters.Empty());
        if (!c.shadow) {
            EXPECT_TRUE(shadow.Empty());
            continue;
        }
        ASSERT_FALSE(shadow.Empty());
        // "一" is one flat stroke: its shadow shows as a band under it, offset right and down by the size.
        EXPECT_NEAR(shadow.right - letters.right, c.size, 1);
        EXPECT_NEAR(shadow.bottom - letters.bottom, c.size, 1);
        EXPECT_EQ(Alpha(frame.Pixel(0, 0)), 0u);
    }

    // Setting the shadow leaves a background alone.
    lyrics_.SetBackground(kGreen, 255);
    lyrics_.SetShadow(0, 150, 2);
    lyrics_.Redraw();
    EXPECT_EQ(lyrics_.Frame().Pixel(0, 0), 0xFF00FF00u);
}

TEST_F(LyricsWindowTest, BackgroundFillsTheWholeWindow) {
    OpenPlain();
    struct Case {
        int alpha;
        std::uint32_t corner;
    };
    const Case cases[] = {{255, 0xFF00FF00}, {128, 0x8000FF00}, {0, 0}, {-7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        lyrics_.SetBackground(kGreen, c.alpha, true);
        const drawing::Bitmap& frame = lyrics_.Frame();
        const std::uint32_t corner = frame.Pixel(0, 0);
        EXPECT_EQ(Alpha(corner), Alpha(c.corner));
        if (Alpha(c.corner) != 0) {
            EXPECT_NEAR(static_cast<int>(Green(corner)), 255, 2);
            EXPECT_EQ(frame.Pixel(599, 149), corner);
            EXPECT_EQ(frame.Pixel(300, 2), corner);
        }
    }
    // The redraw flag without it: nothing is drawn until the next redraw.
    lyrics_.SetBackground(kGreen, 255, false);
    EXPECT_EQ(Alpha(lyrics_.Frame().Pixel(0, 0)), 0u);
    lyrics_.Redraw();
    EXPECT_EQ(Alpha(lyrics_.Frame().Pixel(0, 0)), 255u);
}

TEST_F(LyricsWindowTest, OutlinePenDrawsDarkEdges) {
    OpenPlain();
    // The outline's outer half lies outside the fill: dark, partly transparent edge pixels.
    const auto dark = [](std::uint32_t p) { return Alpha(p) >= 64 && Red(p) < 0x80; };
    lyrics_.SetNormalColours(kRed, kRed, 0, 0);
    lyrics_.SetText("好心情");
    EXPECT_GT(Count(lyrics_.Frame(), dark), 50);
    lyrics_.SetNormalColours(kRed, kRed, -1, 0);
    lyrics_.SetText("好心情");
    EXPECT_EQ(Count(lyrics_.Frame(), dark), 0);
}

TEST_F(LyricsWindowTest, TwoLinesCentredEachAndAsAPair) {
    OpenPlain();
    // The second line starts with 13 blanks, as the lyrics timer writes it: it sits further right.
    lyrics_.SetText("中国\r\n             中国");
    const drawing::Bitmap& frame = lyrics_.Frame();
    const Box all = Find(frame, Opaque);
    ASSERT_FALSE(all.Empty());
    // Find the blank rows between the two bands of ink.
    int gapTop = -1, gapBottom = -1;
    for (int y = all.top; y <= all.bottom; ++y) {
        bool empty = true;
        for (int x = 0; x < frame.Width() && empty; ++x) {
            empty = !Opaque(frame.Pixel(x, y));
        }
        if (empty && gapTop < 0) {
            gapTop = y;
        }
        if (!empty && gapTop >= 0 && gapBottom < 0) {
            gapBottom = y;
        }
    }
    ASSERT_GT(gapTop, 0) << "\"\\r\\n\" breaks the line";
    ASSERT_GT(gapBottom, gapTop);
    const Box first = FindInRows(frame, 0, gapTop, Opaque);
    const Box second = FindInRows(frame, gapBottom, frame.Height(), Opaque);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    // Same glyphs, so the same ink width; the second is pushed right by half its blanks.
    EXPECT_NEAR(first.right - first.left, second.right - second.left, 2);
    EXPECT_NEAR(first.CentreX(), 300, 4);
    EXPECT_GT(second.CentreX(), first.CentreX() + 20);
    // The pair is centred in the window's height (the line boxes reach beyond the ink by the same amount).
    EXPECT_NEAR((first.top + second.bottom) / 2, 75, 8);
}

TEST_F(LyricsWindowTest, FontFallsBackAlongTheList) {
    OpenPlain();
    struct Case {
        std::vector<std::u16string> missing;
        const char* asked;
        std::u16string chosen;
    };
    const Case cases[] = {
        {{}, "没有这种字体", u"微软雅黑"},
        {{}, "楷体", u"楷体"},
        {{u"微软雅黑"}, "", u"楷体"},
        {{u"微软雅黑", u"楷体"}, "", u"黑体"},
        {{u"微软雅黑", u"楷体", u"黑体"}, "", u"宋体"},
        {{u"微软雅黑", u"楷体", u"黑体", u"宋体"}, "", u"Tahoma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        drawing::testing::SetFontFilter([&](std::u16string_view name) {
            return std::find(c.missing.begin(), c.missing.end(), name) == c.missing.end();
        });
        lyrics_.SetFont(c.asked, 40, true);
        EXPECT_EQ(lyrics_.FontFamilyName(), c.chosen);
        lyrics_.SetText("好品质");
        EXPECT_GT(Count(lyrics_.Frame(), Opaque), 200) << "every family draws Chinese text";
    }
}

TEST_F(LyricsWindowTest, NoFontDrawsNoTextAndDoesNotFail) {
    OpenPlain();
    // No family installed, or a size that makes no font: the text is not drawn, the background still is.
    drawing::testing::SetFontFilter([](std::u16string_view) { return false; });
    lyrics_.SetFont("宋体", 40);
    EXPECT_EQ(lyrics_.FontFamilyName(), u"");
    lyrics_.SetText("好品质");
    EXPECT_EQ(Count(lyrics_.Frame(), [](std::uint32_t p) { return p != 0; }), 0);
    drawing::testing::SetFontFilter({});
    for (int size : {0, -12}) {
        lyrics_.SetFont("宋体", size);
        EXPECT_EQ(lyrics_.FontFamilyName(), u"");
        lyrics_.SetBackground(kGreen, 255);
        lyrics_.SetText("好品质");
        EXPECT_EQ(lyrics_.Frame().Pixel(300, 75), 0xFF00FF00u);
        lyrics_.SetBackground(0, 0);
    }
    lyrics_.SetFont("宋体", 30);
    lyrics_.SetText("好品质");
    EXPECT_GT(Count(lyrics_.Frame(), Opaque), 100);
}

TEST_F(LyricsWindowTest, TextsThatAreNotLyricsDrawSafely) {
    OpenPlain();
    std::string binary;
    for (int i = 1; i < 256; ++i) {
        binary += static_cast<char>(i);
    }
    const std::string cases[] = {
        "", binary, std::string("前半\0后半", 10), std::string(10000, 'x'), std::string(3000, '\n'),
    };
    for (const std::string& text : cases) {
        lyrics_.SetText(text, 60);
        EXPECT_EQ(lyrics_.Frame().Width(), 600);
        EXPECT_EQ(lyrics_.Frame().Height(), 150);
    }
    // A text ends at a zero byte.
    lyrics_.SetText(std::string("前半\0后半", 10));
    EXPECT_EQ(lyrics_.Text(), u"前半");
    const Box cut = Find(lyrics_.Frame(), Opaque);
    lyrics_.SetText("前半");
    const Box whole = Find(lyrics_.Frame(), Opaque);
    EXPECT_EQ(cut.left, whole.left);
    EXPECT_EQ(cut.right, whole.right);
    // A text far wider than the window is cut at both sides, never wrapped: one band of ink.
    lyrics_.SetText(std::string(200, 'W'));
    const Box wide = Find(lyrics_.Frame(), Opaque);
    EXPECT_LE(wide.left, 2);
    EXPECT_GE(wide.right, 597);
    EXPECT_LT(wide.bottom - wide.top, 60);
}

TEST_F(LyricsWindowTest, RedrawWithoutAWindowShowsNothing) {
    lyrics_.SetText("还没有窗口");
    lyrics_.Redraw();
    EXPECT_TRUE(lyrics_.Frame().IsNull());
    EXPECT_EQ(lyrics_.Text(), u"还没有窗口");
    lyrics_.SetNormalColours(kRed, kRed, -1, 0);
    lyrics_.SetBackground(kGreen, 255, true);
    EXPECT_TRUE(lyrics_.Frame().IsNull());
}

}  // namespace
}  // namespace lyricstest
