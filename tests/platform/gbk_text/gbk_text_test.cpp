// Chinese literals here are GBK bytes (the test is compiled with the GBK execution character set).
// 乗 = 81 5C and 亅 = 81 7C: their second bytes are "\" and "|".
#include "platform/codepage/gbk_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "tests/support/gbk_walk.h"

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
        {"中", "\xD6", 1, false, -1},  // a match ends on a character boundary too, with or without case
        {"中", "\xD6", 1, true, -1},
        {"a\xD6", "\xD6", 1, false, 2},  // a lead byte that ends the text stands alone
        {"中\xD6", "\xD6", 1, true, 3},
        {"乗\\", "\x81", 1, false, -1},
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
        {"Abc", "a", "x", false, "Abc"},       // case-sensitive
        {"中中", "\xD6", "x", false, "中中"},  // never half a character
        {"中\xD6", "\xD6", "x", false, "中x"},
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
        {"中a中", "\xD6", {"中a中"}},  // never half a character
        {"中a\xD6", "\xD6", {"中a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk::Split(c.text, c.separator), c.want) << c.text;
    }
}

// The walk written out plainly, for texts drawn at random from the bytes that decide it (a needle that ends
// in a lead byte among them).
class GbkWalkReference {
  public:
    explicit GbkWalkReference(std::string_view text)
        : text_(text), boundaries_(testsupport::CharacterBoundaries(text)) {}

    // A match at a character start that also ends on one; with ignoreCase a byte folds only when it is a
    // character of its own.
    bool MatchesAt(std::size_t at, std::string_view needle, bool ignoreCase) const {
        if (!boundaries_[at] || at + needle.size() > text_.size() || !boundaries_[at + needle.size()])
            return false;
        for (std::size_t k = 0; k < needle.size(); ++k) {
            char a = text_[at + k], b = needle[k];
            if (ignoreCase && boundaries_[at + k] && boundaries_[at + k + 1]) {
                a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
                b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            }
            if (a != b)
                return false;
        }
        return true;
    }
    std::size_t Next(std::size_t at) const {
        do {
            ++at;
        } while (!boundaries_[at]);
        return at;
    }

  private:
    std::string_view text_;
    std::vector<bool> boundaries_;
};

int ReferenceFind(const std::string& text, const std::string& needle, int start, bool ignoreCase) {
    const std::size_t from = static_cast<std::size_t>(std::max(start, 1)) - 1;
    if (from >= text.size())
        return -1;
    if (needle.empty())
        return 1;
    // The walk begins at the start byte, whatever lies before it.
    const GbkWalkReference walk(std::string_view(text).substr(from));
    for (std::size_t i = 0; i < text.size() - from; i = walk.Next(i)) {
        if (walk.MatchesAt(i, needle, ignoreCase))
            return static_cast<int>(from + i) + 1;
    }
    return -1;
}

std::string ReferenceReplace(const std::string& text, const std::string& needle, const std::string& with,
                             bool firstOnly) {
    const GbkWalkReference walk(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!needle.empty() && walk.MatchesAt(i, needle, false)) {
            out += with;
            i += needle.size();
            if (firstOnly)
                return out + text.substr(i);
            continue;
        }
        const std::size_t next = walk.Next(i);
        out += text.substr(i, next - i);
        i = next;
    }
    return out;
}

Pieces ReferenceSplit(const std::string& text, const std::string& separator) {
    if (text.empty())
        return {};
    if (separator.empty())
        return {text};
    const GbkWalkReference walk(text);
    Pieces pieces;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (walk.MatchesAt(i, separator, false)) {
            pieces.push_back(text.substr(pieceStart, i - pieceStart));
            i += separator.size();
            pieceStart = i;
        } else {
            i = walk.Next(i);
        }
    }
    if (pieceStart < text.size())
        pieces.push_back(text.substr(pieceStart));
    return pieces;
}

TEST(GbkWalk, FindReplaceAndSplitMatchWholeCharactersOnRandomTexts) {
    std::mt19937 random(20261);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int round = 0; round < 30000; ++round) {
        const std::string text = testsupport::RandomText(random, 12);
        // Needles are often cut out of the text itself, so that they occur: at any byte, of any length.
        std::string needle = testsupport::RandomText(random, 3);
        if (coin(random) && !text.empty()) {
            std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
            const std::size_t from = at(random);
            needle = text.substr(from, std::uniform_int_distribution<std::size_t>(1, 3)(random));
        }
        const int start = std::uniform_int_distribution<int>(-1, static_cast<int>(text.size()) + 1)(random);
        const bool ignoreCase = coin(random);
        const bool firstOnly = coin(random);
        SCOPED_TRACE(::testing::PrintToString(text) + " / " + ::testing::PrintToString(needle));
        ASSERT_EQ(gbk::Find(text, needle, start, ignoreCase), ReferenceFind(text, needle, start, ignoreCase))
            << "from " << start << (ignoreCase ? ", any case" : "");
        ASSERT_EQ(gbk::Replace(text, needle, "<>", firstOnly),
                  ReferenceReplace(text, needle, "<>", firstOnly));
        ASSERT_EQ(gbk::Split(text, needle), ReferenceSplit(text, needle));
    }
}

TEST(GbkCutAtZero, EndsTheTextAtItsFirstZeroByte) {
    EXPECT_EQ(gbk::CutAtZero(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(gbk::CutAtZero(std::string("\0", 1)), "");
    EXPECT_EQ(gbk::CutAtZero("中文"), "中文");
    EXPECT_EQ(gbk::CutAtZero(""), "");
}

}  // namespace
