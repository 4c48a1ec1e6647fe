// What each play mode does at the end of a song, as one table over the mode, the place of the song in the
// list and the list's size.
#include <gtest/gtest.h>

#include "player/main_window/playback.h"

namespace {

using Action = EndOfSongStep::Action;

TEST(EndOfSongRule, EachModeAtEachPlaceOfTheList) {
    struct Case {
        const char* mode;
        int current;
        int items;
        EndOfSongStep expected;
    };
    const Case cases[] = {
        {"单曲播放", 2, 3, {Action::StopAndFree, 0, false}},
        {"单曲播放", 3, 3, {Action::StopAndFree, 0, false}},
        {"单曲循环", 2, 3, {Action::Play, 2, true}},
        {"单曲循环", 3, 3, {Action::Play, 3, true}},
        {"顺序播放", 2, 3, {Action::Play, 3, true}},
        {"顺序播放", 3, 3, {Action::Stop, 0, false}},  // after the last: stopped, not freed, no scroll
        {"顺序播放", 1, 1, {Action::Stop, 0, false}},
        {"列表循环", 2, 3, {Action::Play, 3, true}},
        {"列表循环", 3, 3, {Action::Play, 1, true}},  // wraps to the first
        {"列表循环", 1, 1, {Action::Play, 1, true}},
        {"随机播放", 2, 3, {Action::Play, 77, true}},    // whatever the draw gives
        {"随机播放", 1, 0, {Action::Nothing, 0, true}},  // nothing to draw from
        {"", 2, 3, {Action::Nothing, 0, true}},
        {"循环", 2, 3, {Action::Nothing, 0, true}},
    };
    for (const Case& c : cases) {
        int low = 0, high = 0;
        const EndOfSongStep step = EndOfSongRule(c.mode, c.current, c.items, [&](int l, int h) {
            low = l;
            high = h;
            return 77;
        });
        EXPECT_EQ(step, c.expected) << c.mode << " " << c.current << "/" << c.items;
        if (std::string(c.mode) == "随机播放" && c.items > 0) {
            // The draw covers the whole list, the song that just ended included.
            EXPECT_EQ(low, 1);
            EXPECT_EQ(high, c.items);
        }
    }
}

}  // namespace
