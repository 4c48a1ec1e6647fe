// The desktop-lyrics window: its place over the work area, its flags, dragging, the refused close and the
// life of a window beside the object's drawing settings.
#include "tests/services/desktop_lyrics/lyrics_test_support.h"

namespace lyricstest {
namespace {

// A width or height left empty is not passed to Create, so Create uses its default. The last four
// fields are the expected placement.
struct PlaceCase {
    const char* name;
    drawing::Rect workArea;
    std::optional<int> width;
    std::optional<int> height;
    int left, top, w, h;
};

// The window is centred across the work area and sits on its bottom edge. 1920 minus 1001 is 919,
// and half of it truncates to 459. The top is 1040 - 150 = 890. With the work area running from
// 100 to 1920, the default width is 1820 and the left edge is 0.
TEST_F(LyricsWindowTest, PlacedOverTheBottomOfTheWorkArea) {
    const PlaceCase cases[] = {
        {"defaults", {0, 0, 1920, 1040}, {}, {}, 0, 890, 1920, 150},
        {"odd width centred, truncated", {0, 0, 1920, 1040}, 1001, {}, 459, 890, 1001, 150},
        {"taller window", {0, 0, 1920, 1040}, {}, 200, 0, 840, 1920, 200},
        // A panel on the left: the width follows the work area, the left edge is not added.
        {"panel on the left", {100, 0, 1920, 1040}, {}, {}, 0, 890, 1820, 150},
        {"panel at the bottom", {0, 0, 1280, 760}, 600, {}, 340, 610, 600, 150},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        drawing::testing::SetWorkArea(c.workArea);
        ASSERT_TRUE(lyrics_.Create(c.width, c.height));
        EXPECT_EQ(lyrics_.GetLeft(), c.left);
        EXPECT_EQ(lyrics_.GetTop(), c.top);
        EXPECT_EQ(lyrics_.GetWidth(), c.w);
        EXPECT_EQ(lyrics_.GetHeight(), c.h);
        // The window is destroyed in each case so that the next Create makes a new window.
        EXPECT_TRUE(lyrics_.Destroy());
    }
}

TEST_F(LyricsWindowTest, FramelessTopMostOutOfTheTaskbarAndShown) {
    ASSERT_TRUE(lyrics_.Create());
    drawing::LayeredWindow* window = lyrics_.GetHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Topmost());
    EXPECT_FALSE(window->InTaskbar());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->Title(), "LyvaneLyricsWindow");
    EXPECT_EQ(lyrics_.GetWidth(), 800);
    EXPECT_EQ(lyrics_.GetTop(), 450);

    lyrics_.Hide();
    EXPECT_FALSE(window->IsVisible());
    lyrics_.Show();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(lyrics_.SetTopmost(false));
    EXPECT_FALSE(window->Topmost());
    EXPECT_TRUE(window->IsVisible()) << "leaving the top band keeps the window shown";
    EXPECT_TRUE(lyrics_.SetTopmost(true));
    EXPECT_TRUE(window->Topmost());
}

// The new work area would give a left edge of (1000 - 500) / 2 = 250 and a top of 700 - 100 = 600.
// The old values that remain show that the window was not placed again.
TEST_F(LyricsWindowTest, SecondCreateChangesNothing) {
    ASSERT_TRUE(lyrics_.Create(500, 100));
    drawing::LayeredWindow* first = lyrics_.GetHandle();
    drawing::testing::SetWorkArea(drawing::Rect{0, 0, 1000, 700});
    EXPECT_FALSE(lyrics_.Create());
    EXPECT_EQ(lyrics_.GetHandle(), first);
    EXPECT_EQ(lyrics_.GetLeft(), 150);
    EXPECT_EQ(lyrics_.GetTop(), 500);
    EXPECT_EQ(lyrics_.GetWidth(), 500);
}

// A width of zero or a negative height is refused, and without a window there is no frame.
TEST_F(LyricsWindowTest, BadSizesMakeNoWindow) {
    EXPECT_FALSE(lyrics_.Create(0, 150));
    EXPECT_FALSE(lyrics_.Create(600, -20));
    EXPECT_FALSE(lyrics_.IsCreated());
    lyrics_.SetText("一句歌词");
    lyrics_.Redraw();
    EXPECT_TRUE(lyrics_.Frame().IsNull());
    EXPECT_TRUE(lyrics_.Create(600, 150)) << "a good size afterwards still makes the window";
}

// Finds a point of the picture that input reaches (a letter).
bool InkPoint(const drawing::Bitmap& frame, int& x, int& y) {
    const Box ink = Find(frame, Opaque);
    for (y = ink.top; y <= ink.bottom; ++y) {
        for (x = ink.left; x <= ink.right; ++x) {
            if (Opaque(frame.Pixel(x, y)) && Opaque(frame.Pixel(x + 1, y)) && Opaque(frame.Pixel(x, y + 1))) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(LyricsWindowTest, LeftButtonDragsWhileDragIsOn) {
    OpenPlain();
    lyrics_.SetText("好品质 好心情");
    drawing::LayeredWindow& window = *lyrics_.GetHandle();
    int x = 0, y = 0;
    ASSERT_TRUE(InkPoint(lyrics_.Frame(), x, y));
    const int left = lyrics_.GetLeft();
    const int top = lyrics_.GetTop();

    // Create turned the drag on.
    drawing::testing::MousePress(window, true, x, y);
    drawing::testing::MouseMove(window, x + 30, y - 20);
    drawing::testing::MouseRelease(window, true, x + 30, y - 20);
    // The window moves by exactly the distance the mouse travelled between press and release.
    EXPECT_EQ(lyrics_.GetLeft(), left + 30);
    EXPECT_EQ(lyrics_.GetTop(), top - 20);

    // After the release a move no longer carries the window.
    drawing::testing::MouseMove(window, x + 80, y);
    EXPECT_EQ(lyrics_.GetLeft(), left + 30);

    // The right button never drags.
    drawing::testing::MousePress(window, false, x, y);
    drawing::testing::MouseMove(window, x + 40, y + 5);
    drawing::testing::MouseRelease(window, false, x + 40, y + 5);
    EXPECT_EQ(lyrics_.GetLeft(), left + 30);

    // With the drag off the left button does not either.
    lyrics_.SetDragMove(false);
    drawing::testing::MousePress(window, true, x, y);
    drawing::testing::MouseMove(window, x + 40, y + 5);
    drawing::testing::MouseRelease(window, true, x + 40, y + 5);
    EXPECT_EQ(lyrics_.GetLeft(), left + 30);
    EXPECT_EQ(lyrics_.GetTop(), top - 20);
}

TEST_F(LyricsWindowTest, InputReachesOnlyWhatThePictureShows) {
    OpenPlain();
    lyrics_.SetText("好品质");
    const drawing::LayeredWindow& window = *lyrics_.GetHandle();
    int x = 0, y = 0;
    ASSERT_TRUE(InkPoint(lyrics_.Frame(), x, y));
    EXPECT_TRUE(drawing::testing::TakesInputAt(window, x, y));
    EXPECT_FALSE(drawing::testing::TakesInputAt(window, 2, 2))
        << "the transparent corner lets the mouse through";

    // A background makes the whole window catch the mouse.
    lyrics_.SetBackground(kGreen, 255, true);
    EXPECT_TRUE(drawing::testing::TakesInputAt(window, 2, 2));
    // The point (599, 149) is the last pixel of the 600 × 150 window.
    EXPECT_TRUE(drawing::testing::TakesInputAt(window, 599, 149));
}

TEST_F(LyricsWindowTest, CloseIsRefusedUntilTheSessionEnds) {
    ASSERT_TRUE(lyrics_.Create(600, 150));
    lyrics_.SetNoClose(true);
    EXPECT_FALSE(drawing::testing::RequestClose(*lyrics_.GetHandle()));
    EXPECT_TRUE(lyrics_.IsCreated());

    // Once the session has ended, the no-close mark no longer blocks a close request. The close
    // then destroys the window and clears the handle.
    drawing::testing::EndSession();
    drawing::LayeredWindow* window = lyrics_.GetHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(drawing::testing::RequestClose(*window));
    EXPECT_FALSE(lyrics_.IsCreated());
    EXPECT_EQ(lyrics_.GetHandle(), nullptr);
    EXPECT_FALSE(lyrics_.Destroy()) << "the window is gone already";

    // Without the no-close mark a new window closes at the first request.
    ASSERT_TRUE(lyrics_.Create(600, 150));
    EXPECT_TRUE(drawing::testing::RequestClose(*lyrics_.GetHandle()));
    EXPECT_FALSE(lyrics_.IsCreated());
}

TEST_F(LyricsWindowTest, NewWindowStartsWithCloseAllowedAndDragOn) {
    ASSERT_TRUE(lyrics_.Create(600, 150));
    lyrics_.SetNoClose(true);
    lyrics_.SetDragMove(false);
    EXPECT_TRUE(lyrics_.Destroy());
    EXPECT_FALSE(lyrics_.Destroy());
    ASSERT_TRUE(lyrics_.Create(600, 150));
    // Create resets both marks, whatever the previous window had set.
    EXPECT_EQ(lyrics_.GetHandle()->Property(kNoCloseProperty), 0);
    EXPECT_EQ(lyrics_.GetHandle()->Property(kHitMoveProperty), 1);
}

TEST_F(LyricsWindowTest, MoveKeepsWhatIsNotGiven) {
    ASSERT_TRUE(lyrics_.Create(600, 150));
    // The left edge of 100 is the one Create gave: (800 - 600) / 2. Only the top is set.
    lyrics_.Move(std::nullopt, 100);
    EXPECT_EQ(lyrics_.GetLeft(), 100);
    EXPECT_EQ(lyrics_.GetTop(), 100);
    EXPECT_EQ(lyrics_.GetWidth(), 600);
    EXPECT_EQ(lyrics_.GetHeight(), 150);
    lyrics_.Move();
    EXPECT_EQ(lyrics_.GetLeft(), 100);
    EXPECT_EQ(lyrics_.GetTop(), 100);
    // Giving only a width keeps the left edge at 100; the window is not centred again.
    lyrics_.Move(std::nullopt, std::nullopt, 300);
    EXPECT_EQ(lyrics_.GetWidth(), 300);
    EXPECT_EQ(lyrics_.GetHeight(), 150);
    EXPECT_EQ(lyrics_.GetLeft(), 100);
}

TEST_F(LyricsWindowTest, SettingsOutliveTheWindow) {
    OpenPlain();
    lyrics_.SetText("好品质\r\n好心情", 40);
    const drawing::Bitmap before = lyrics_.Frame();
    ASSERT_GT(Count(before, Opaque), 100);

    EXPECT_TRUE(lyrics_.Destroy());
    // Text set while there is no window is still stored, and it is replaced before the window is
    // made again.
    lyrics_.SetText("窗口不在时的歌词", 40);
    EXPECT_EQ(lyrics_.GetHandle(), nullptr);

    lyrics_.SetText("好品质\r\n好心情", 40);
    ASSERT_TRUE(lyrics_.Create(600, 150));
    lyrics_.Redraw();
    const drawing::Bitmap after = lyrics_.Frame();
    ASSERT_EQ(after.Width(), before.Width());
    int differing = 0;
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x) {
            differing += before.Pixel(x, y) != after.Pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "the text, colours and highlight set before are drawn again";
}

TEST_F(LyricsWindowTest, WindowShowsThePictureItWasGiven) {
    OpenPlain();
    lyrics_.SetText("好品质 好心情", 50);
    // The grab is what the window really shows, to be compared with the frame the object drew.
    const drawing::Bitmap shown = drawing::testing::Grab(*lyrics_.GetHandle());
    ASSERT_EQ(shown.Width(), 600);
    ASSERT_EQ(shown.Height(), 150);
    const drawing::Bitmap& frame = lyrics_.Frame();
    int compared = 0;
    // Every third pixel is sampled. Opaque pixels must match exactly and fully transparent ones
    // must stay transparent, while partly transparent pixels are not compared.
    for (int y = 0; y < 150; y += 3) {
        for (int x = 0; x < 600; x += 3) {
            if (Opaque(frame.Pixel(x, y))) {
                EXPECT_EQ(shown.Pixel(x, y), frame.Pixel(x, y)) << x << "," << y;
                ++compared;
            } else if (Alpha(frame.Pixel(x, y)) == 0) {
                EXPECT_EQ(Alpha(shown.Pixel(x, y)), 0u) << x << "," << y;
            }
        }
    }
    // Requiring more than 50 opaque samples makes sure the comparison actually covered letters.
    EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace lyricstest
