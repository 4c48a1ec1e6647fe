// Chinese literals here are GBK bytes (the test is compiled with the GBK execution character set).
// 乗 = 81 5C and 亅 = 81 7C: their second bytes are "\" and "|".
#include "platform/codepage/gbk_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(GbkFind, PositionsByCharacterWalk) {
    struct Case {
        std::string text, needle;
        int start;
        bool ignoreCase;
        int want;
    };
    const Case cases[] = {
        {"a|b|c", "|", 1, false, 2},
        {"a|b|c", "|", 3, false, 4},
        {"a|b|c", "|", 5, false, -1},
        {"a|b|c", "|", 0, false, 2},  // below 1 means 1
        {"a|b|c", "|", -7, false, 2},
        {"a|b|c", "x", 1, false, -1},
        {"a|b|c", "c", 6, false, -1},  // beyond the length
        {"亅|x", "|", 1, false, 3},    // 81 7C is one character
        {"乗\\", "\\", 1, false, 3},
        {"亅亅", "\x7C\x81", 1, false, -1},  // a match never begins on a second byte
        {"\x80|x", "|", 1, false, 2},        // the euro sign and FF stand alone
        {"\xFF\\x", "\\", 1, false, 2},
        {"\x80\x81\\", "\\", 1, false, -1},  // 81 5C is one character after them
        {"中文中", "中", 3, false, 5},
        {"中文中", "中", 2, false, -1},  // a start inside a character walks from there, out of step
        {"URL", "url", 1, true, 1},
        {"URL", "url", 1, false, -1},
        {"\x81\x41", "\x81\x61", 1, true, -1},  // second bytes never fold
        {"x\x81\x41", "X\x81\x41", 1, true, 1},
        {"中", "\xD6", 1, false, 1},  // a needle may end inside a character, with or without case
        {"中", "\xD6", 1, true, 1},
        {"abc", "", 1, false, 1},  // empty needle: 1, not the start
        {"abc", "", 3, false, 1},
        {"abc", "", 4, false, -1},
        {"", "", 1, false, -1},
        {"", "a", 1, false, -1},
        {"ab", "abc", 1, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk::Find(c.text, c.needle, c.start, c.ignoreCase), c.want)
            << "\"" << c.text << "\" / \"" << c.needle << "\" from " << c.start;
    }
}

TEST(GbkEqualsIgnoreCase, FoldsOnlySingleByteLetters) {
    EXPECT_TRUE(gbk::EqualsIgnoreCase("Sonaro音量", "SONARO音量"));
    EXPECT_FALSE(gbk::EqualsIgnoreCase("\x81\x41", "\x81\x61"));
    EXPECT_FALSE(gbk::EqualsIgnoreCase("ab", "abc"));
    EXPECT_TRUE(gbk::EqualsIgnoreCase("", ""));
}

TEST(GbkReplace, AllOrFirstByTheSameWalk) {
    struct Case {
        std::string text, needle, replacement;
        bool firstOnly;
        std::string want;
    };
    const Case cases[] = {
        {"#引号url#引号:#引号", "#引号", "\"", false, "\"url\":\""},
        {"a-b-c", "-", "+", true, "a+b-c"},
        {"a-b-c", "-", "", false, "abc"},
        {"乗\\乗", "\\", "/", false, "乗/乗"},  // a second byte "\" stays
        {"亅|亅|", "|", "", false, "亅亅"},
        {"aaa", "aa", "b", false, "ba"},
        {"Abc", "a", "x", false, "Abc"},  // case-sensitive
        {"abc", "", "x", false, "abc"},
        {"", "a", "x", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk::Replace(c.text, c.needle, c.replacement, c.firstOnly), c.want) << c.text;
    }
}

TEST(GbkSplit, KeepsInnerEmptyPiecesAndDropsTheLastOne) {
    struct Case {
        std::string text, separator;
        Pieces want;
    };
    const Case cases[] = {
        {"0.2|http://x/p", "|", {"0.2", "http://x/p"}},
        {"0.2|", "|", {"0.2"}},  // nothing after a final separator
        {"a||b", "|", {"a", "", "b"}},
        {"|a", "|", {"", "a"}},
        {"|", "|", {""}},
        {"a||", "|", {"a", ""}},
        {"", "|", {}},
        {"亅|乗", "|", {"亅", "乗"}},                                      // 81 7C does not split
        {"Price\x80\r\nb\xFF\r\nc", "\r\n", {"Price\x80", "b\xFF", "c"}},  // 80 and FF stand alone
        {"[00:01]a\r\n[00:02]b\r\n", "\r\n", {"[00:01]a", "[00:02]b"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk::Split(c.text, c.separator), c.want) << c.text;
    }
}

TEST(GbkCutAtZero, EndsTheTextAtItsFirstZeroByte) {
    EXPECT_EQ(gbk::CutAtZero(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(gbk::CutAtZero(std::string("\0", 1)), "");
    EXPECT_EQ(gbk::CutAtZero("中文"), "中文");
    EXPECT_EQ(gbk::CutAtZero(""), "");
}

}  // namespace
