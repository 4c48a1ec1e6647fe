// The lines of a lyrics file as the lyrics timer reads them, the cursor search and the panel's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "player/main_window/lyric_lines.h"
#include "tests/support/gbk_walk.h"

namespace {

// Each case is one file line with whether it counts as a lyric, its key and its text; the
// expectations follow the rule written out in ReferenceLyricLine below, so "[01:23.456]x" keeps
// the eight characters "1:23.456" before its "]" and takes their first five, "1:23.".
TEST(LyricLinesTest, TimeStampedLinesGiveKeyAndText) {
    struct Case {
        std::string line;
        bool lyric;
        std::string key;
        std::string text;
    };
    const Case cases[] = {
        {"[01:23.45]你好", true, "01:23", "你好"},
        {"[ti:歌名]", false, "", ""},                           // no "."
        {"[01:23.456]x", true, "1:23.", "x"},                   // three decimals: a key no position reads
        {"[00:12.00][01:30.00]x", true, "00:12", "[01:30.00"},  // a second stamp: the second piece only
        {"[00:12.00]", true, "00:12", ""},                      // nothing after the last "]"
        {"[00:12.00]]", true, "00:12", ""},
        {"没有时间标签的歌词.", false, "", ""},  // no "]"
        {"[xx:yy]", false, "", ""},
        {"[99:99.999]迟到", true, "9:99.", "迟到"},
        {"[1:2.3]短", true, "[1:2.", "短"},         // a first piece under 8 characters
        {"[歌手:01:2.5]x", true, "手:01:", "x"},    // characters, not bytes
        {"[00:01.00]乚x]y", true, "00:01", "乚x"},  // 乚's second byte is "]": no split inside it
        {"].", true, "", "."},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<LyricLine> parsed = ParseLyricLine(c.line);
        // ASSERT stops at the first case whose lyric/non-lyric answer is wrong.
        ASSERT_EQ(parsed.has_value(), c.lyric);
        if (parsed) {
            EXPECT_EQ(parsed->key, c.key);
            EXPECT_EQ(parsed->text, c.text);
        }
    }
}

// A lyric line read by the characters written out plainly: "]" and "." of their own, the key from the
// characters before the first "]", the text up to the next one.
std::optional<LyricLine> ReferenceLyricLine(const std::string& line) {
    // Whole characters from testsupport::Characters, so a two-byte character whose second byte is
    // "]" stays one element and never matches the search, as the 乚 case needs.
    const std::vector<std::string> chars = testsupport::Characters(line);
    const auto bracket = std::find(chars.begin(), chars.end(), "]");
    // The "." may be anywhere in the line, even after the "]", which is why "]." is still a lyric
    // line with an empty key.
    if (bracket == chars.end() || std::find(chars.begin(), chars.end(), ".") == chars.end())
        return std::nullopt;
    // At most eight characters before the "]": for "[01:23.45]" the bracket sits at 9, so the
    // window starts at 1 ("01:23.45"); for "[1:2.3]" it sits at 6 and the window starts at 0.
    const auto keyFrom = bracket - chars.begin() > 8 ? bracket - 8 : chars.begin();
    LyricLine want;
    // Stops after five characters or at the bracket, whichever comes first: "[1:2.3" yields
    // "[1:2.".
    for (auto c = keyFrom; c != bracket && c != keyFrom + 5; ++c)
        want.key += *c;
    // Only the piece up to the next "]" is text, so "[00:12.00][01:30.00]x" gives "[01:30.00".
    for (auto c = bracket + 1; c != chars.end() && *c != "]"; ++c)
        want.text += *c;
    return want;
}

// Every walk-table string is put before the stamp, inside the minutes, after the decimals and in
// the text, and as the whole text, and the parser must agree with the reference each time.
// PrintToString makes the failing bytes readable.
TEST(LyricLinesTest, KeysAndTextsAreCutByWholeCharacters) {
    for (const std::string& t : testsupport::WalkTable()) {
        for (const std::string& line :
             {t + "[01:23.45]x", "[0" + t + "1:23.45]x", "[01:23.45" + t + "]" + t + "x", "[01:23.45]" + t}) {
            const std::optional<LyricLine> got = ParseLyricLine(line);
            const std::optional<LyricLine> want = ReferenceLyricLine(line);
            ASSERT_EQ(got.has_value(), want.has_value()) << ::testing::PrintToString(line);
            if (got) {
                ASSERT_EQ(got->key, want->key) << ::testing::PrintToString(line);
                ASSERT_EQ(got->text, want->text) << ::testing::PrintToString(line);
            }
        }
    }
}

// Lines end at "\n", "\0" or "\x1A"; a "\r" is dropped only right before "\n"; a final piece with
// no terminator is still a line, but nothing after the last terminator adds none ("\n" gives one
// empty line).
TEST(LyricLinesTest, LinesEndAtLineFeedZeroAndEndOfFileByte) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {std::string("a\0b\x1A"
                     "c\n",
                     6),
         {"a", "b", "c"}},
        {"a\rb\n", {"a\rb"}},  // a carriage return not before a line feed stays
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLyricsFileLines(c.bytes), c.lines);
    }
}

// Keys and texts keep file order, unsorted; the title and artist tags (no ".") and the blank and
// plain lines are skipped, and keyList joins the keys with a comma after each.
TEST(LyricLinesTest, FileParsesInFileOrder) {
    const std::string file =
        "[ti:歌名]\r\n[ar:歌手]\r\n[00:05.10]第三句\r\n[00:01.00]第一句\r\n\r\n没有标签\r\n[00:03.50]第二句";
    const ParsedLyrics parsed = ParseLyricsFile(file);
    EXPECT_EQ(parsed.keys, (std::vector<std::string>{"00:05", "00:01", "00:03"}));
    EXPECT_EQ(parsed.texts, (std::vector<std::string>{"第三句", "第一句", "第二句"}));
    EXPECT_EQ(parsed.keyList, "00:05,00:01,00:03,");

    // Files that are no lyrics: nothing, or whatever lines happen to hold "]" and ".".
    EXPECT_TRUE(ParseLyricsFile("").keys.empty());
    EXPECT_TRUE(ParseLyricsFile("没有时间标签\r\n只有文字\r\n").keys.empty());
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 7919) & 0xFF);
    }
    // Arbitrary bytes may yield any number of lines; only keys and texts staying the same length
    // is required.
    const ParsedLyrics noise = ParseLyricsFile(binary);
    EXPECT_EQ(noise.keys.size(), noise.texts.size());

    // Ten thousand lines and a very long one.
    std::string big;
    for (int i = 0; i < 10000; ++i) {
        big += "[00:01.00]" + std::string(i == 5000 ? 100000 : 8, 'x') + "\r\n";
    }
    const ParsedLyrics many = ParseLyricsFile(big);
    ASSERT_EQ(many.keys.size(), 10000u);
    EXPECT_EQ(many.texts[5000].size(), 100000u);
}

// Every finding case finds the key at index cursor (0-based) and returns its 1-based number;
// earlier keys never match (cursor 2 with 00:01 gives 0), and a cursor past the end gives 0.
TEST(LyricLinesTest, CursorMovesOnlyForwardToAnEqualKey) {
    const std::vector<std::string> keys = {"00:01", "00:03", "00:05", "00:03"};
    struct Case {
        int cursor;
        const char* position;
        int found;
    };
    const Case cases[] = {
        {1, "00:03", 2}, {1, "00:04", 0}, {2, "00:01", 0},  {0, "00:01", 1},
        {3, "00:03", 4}, {5, "00:03", 0}, {1, "00:0-1", 0}, {1, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLyricCursor(keys, c.cursor, c.position), c.found) << c.cursor << " " << c.position;
    }
}

// The current line goes in the fourth box from the top, with three lines before and six after;
// boxes with no line keep their text (nullopt), and the desktop gets the current and next line
// joined by "\r\n" and thirteen spaces, so the last line (12) leaves it unchanged.
TEST(LyricLinesTest, PanelShowsThreeLinesBeforeAndSixAfter) {
    std::vector<std::string> texts;
    for (int i = 1; i <= 12; ++i) {
        texts.push_back("L" + std::to_string(i));
    }
    const std::string indent(13, ' ');
    struct Case {
        int current;
        std::vector<const char*> boxes;  // 编辑框EX10 down to 编辑框EX1; nullptr keeps the box
        const char* desktop;
    };
    const Case cases[] = {
        {1, {nullptr, nullptr, nullptr, "L1", "L2", "L3", "L4", "L5", "L6", "L7"}, "L1\r\n             L2"},
        {4, {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"}, "L4\r\n             L5"},
        {8, {"L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", nullptr, nullptr}, "L8\r\n             L9"},
        {12, {"L9", "L10", "L11", "L12", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const PanelView view = PanelAroundLine(texts, c.current);
        for (std::size_t box = 0; box < 10; ++box) {
            if (c.boxes[box] == nullptr) {
                EXPECT_FALSE(view.boxes[box].has_value()) << kLyricBoxesTopDown[box];
            } else {
                // value_or makes an unexpected nullopt show as "<kept>" in the failure message.
                EXPECT_EQ(view.boxes[box].value_or("<kept>"), c.boxes[box]) << kLyricBoxesTopDown[box];
            }
        }
        EXPECT_EQ(view.desktopText.has_value(), c.desktop != nullptr);
        if (c.desktop != nullptr) {
            EXPECT_EQ(*view.desktopText, c.desktop);
        }
    }
    // The table runs from EX10 down to EX1, so index 3 is EX7, the current-line box.
    EXPECT_EQ(std::string(kLyricBoxesTopDown[0]), "编辑框EX10");
    EXPECT_EQ(std::string(kLyricBoxesTopDown[3]), "编辑框EX7");
    EXPECT_EQ(std::string(kLyricBoxesTopDown[9]), "编辑框EX1");
}

}  // namespace
