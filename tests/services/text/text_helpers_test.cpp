// Chinese literals here are GBK bytes (the test is compiled with the GBK execution character set).
// 乗 = 81 5C and 亅 = 81 7C: their second bytes are "\" and "|".
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "services/text/code_page_helpers.h"
#include "services/text/text_helpers.h"
#include "tests/support/gbk_walk.h"

namespace {

// Builds a long input by joining piece to itself times times; zero or a negative count gives an
// empty string. The last two ExtractBetweenRegex cases use it for inputs of 20000 repeats.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Each value becomes one byte. This lets a case hold zero bytes, lone lead bytes or bytes such as
// 80 and FF that a GBK-compiled literal could not spell directly.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Each row gives the start marker, the end marker, a 1-based search position and case folding. For
// example, position 3 in "a|b|c|d" begins the search at "b", so the first bar found is the one
// before "c". A position of -4 acts like 1, and an empty start marker makes the field run from
// position 1.
TEST(TextBetween, CutsTheFieldBetweenTwoMarkers) {
    struct Case {
        const char* name;
        std::string text, start, end;
        int position;
        bool ignoreCase;
        std::string want;
    };
    // The same answer is cut twice, once with "#引号" standing for each double quote and once with
    // literal quotes. Both must give the same URL.
    const std::string play = R"({"status":1,"url":"http://x/a.mp3","len":3})";
    const Case cases[] = {
        {"bars", "a|b|c", "|", "|", 1, false, "b"},
        {"start marker missing", "a|b|c", "#", "|", 1, false, ""},
        {"end marker missing", "a|b|c", "|", "#", 1, false, ""},
        {"quote word", play, "#引号url#引号:#引号", "#引号", 1, false, "http://x/a.mp3"},
        {"plain quotes", play, "\"url\":\"", "\"", 1, false, "http://x/a.mp3"},
        {"version record", "<p>开始（0.2|http://h/p）</p>", "开始（", "）", 1, false, "0.2|http://h/p"},
        {"empty start marker reads from 1", "a|b", "", "|", 3, false, "a"},
        {"empty end marker", "a|b|c", "|", "", 1, false, ""},
        {"end right at the field", "a||c", "|", "|", 1, false, ""},
        {"start at the very end", "a|", "|", "x", 1, false, ""},
        {"from a start position", "a|b|c|d", "|", "|", 3, false, "c"},
        {"position below 1", "a|b|c", "|", "|", -4, false, "b"},
        {"position beyond the length", "a|b|c", "|", "|", 9, false, ""},
        {"ignore case on", "Set-Cookie: SID=1; path", "set-cookie: ", ";", 1, true, "SID=1"},
        {"ignore case off", "Set-Cookie: SID=1; path", "set-cookie: ", ";", 1, false, ""},
        {"second byte is a bar", Bytes({0x81, 0x7C, 0x7C, 'x', 0x7C}), "|", "|", 1, false, "x"},
        {"second byte is a backslash", "乗\\乗\\", "\\", "\\", 1, false, "乗"},
        // The euro sign (80) and FF stand alone: the bar after them is a bar.
        {"euro sign before a bar", Bytes({'a', 0x80, 0x7C, 'b', 0x7C, 'c'}), "|", "|", 1, false, "b"},
        {"FF before a bar", Bytes({'a', 0xFF, 0x7C, 'b', 0x7C, 'c'}), "|", "|", 1, false, "b"},
        {"text ends at a zero byte", std::string("a|b\0|c", 6), "|", "|", 1, false, ""},
        {"empty text", "", "|", "|", 1, false, ""},
    };
    // The case name is streamed into the failure message so a failing row can be told apart in the
    // table.
    for (const Case& c : cases) {
        EXPECT_EQ(TextBetween(c.text, c.start, c.end, c.position, c.ignoreCase), c.want) << c.name;
    }
    // Calling with only three arguments must still pick the first field, as the explicit
    // position-1, case-sensitive row does.
    EXPECT_EQ(TextBetween("a|b|c", "|", "|"), "b") << "defaults";
}

// The flag chooses whether the decoded bytes are read as UTF-8 and turned into GBK. The first two
// rows show the same input giving 中 with it and the raw three bytes without it. A lone digit is
// the high half: "%4" is 16 * 4 + 0 = 64, "@".
TEST(PercentDecode, DecodesEscapesAsTheRuntimeDoes) {
    struct Case {
        std::string in;
        bool utf8;
        std::string want;
    };
    const Case cases[] = {
        {"a%41%e4%b8%ad", true, "aA中"},
        {"a%41%e4%b8%ad", false, "aA\xE4\xB8\xAD"},
        {"100%", false, "100"},  // missing digits count 0, a zero byte adds nothing
        {"%zz", false, Bytes({0xDE})},
        {"%4", false, "@"},  // one digit: 16 * 4 + 0
        {"%00x", false, "x"},
        {"%2B%2b", false, "++"},
        {"中%20文", false, "中 文"},  // double-byte characters pass whole
        {"http%3A%2F%2Fx%2F%E6%AD%8C.mp3", true, "http://x/歌.mp3"},
        {std::string("%41\0%42", 7), false, "A"},
        {"", true, ""},
    };
    // The input itself is the failure message, since these rows have no names.
    for (const Case& c : cases) {
        EXPECT_EQ(PercentDecode(c.in, c.utf8), c.want) << c.in;
    }
}

// GBK input is turned into UTF-8 and every byte is percent-encoded, ASCII included ("ab" gives
// "%61%62"). Input that is not valid GBK yields nothing, and a zero byte ends the input.
TEST(UrlEncodeKeywordUtf8, EncodesEveryByteOfTheUtf8Form) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"中", "%E4%B8%AD"},
        {"ab", "%61%62"},
        {"\t", "%09"},
        {"", ""},
        {"周杰倫", "%E5%91%A8%E6%9D%B0%E5%80%AB"},  // 倫 is GBK, not GB2312: the keyword stays whole
        {"陶喆", "%E9%99%B6%E5%96%86"},
        {"·", "%C2%B7"},                     // A1A4 is the middle dot in GBK
        {Bytes({0x81, 0x5C}), "%E4%B9%97"},  // 乗
        {Bytes({'a', 0xFF}), ""},            // not GBK: nothing
        {std::string("a\0b", 3), "%61"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncodeKeywordUtf8(c.in), c.want) << c.in;
    }
}

// Both helpers split at the first occurrence only, and the separator is literal, so "." and "("
// match themselves. When the separator is absent, both sides are empty. The text after it also
// stops at the end word "特征码".
TEST(SeparatorHelpers, SplitADisplayNameAtTheFirstSeparator) {
    struct Case {
        std::string text, separator, before, after;
    };
    const Case cases[] = {
        {"歌手 - 歌名 - 混音", " - ", "歌手", "歌名 - 混音"},
        {"歌手歌名", " - ", "", ""},
        {" - 歌名", " - ", "", "歌名"},
        {"歌手 - ", " - ", "歌手", ""},
        {"a\r\nb - c\r\nd", " - ", "a\r\nb", "c\r\nd"},
        {"a.b(c", ".", "a", "b(c"},  // the separator is literal
        {"a.b(c", "(", "a.b", "c"},
        {"乗 - 亅", " - ", "乗", "亅"},
        {"a - b特征码c", " - ", "a", "b"},  // the end word in the text still ends the field
        {"", " - ", "", ""},
    };
    // Both halves are checked for every row, so a row also shows how the two helpers agree on a
    // missing or leading separator.
    for (const Case& c : cases) {
        EXPECT_EQ(TextBeforeSeparator(c.text, c.separator), c.before) << c.text;
        EXPECT_EQ(TextAfterSeparator(c.text, c.separator), c.after) << c.text;
    }
}

// Markers are matched literally despite the name, and the right marker is searched only after the
// end of the left one. A marker counts only where it starts and ends on a GBK character boundary.
// 81 takes the byte after it, while 80 and FF stand alone. Partial matches must fall back to the
// longest start of the marker already matched: in "aaabXR" with "aab", the third "a" keeps "aa"
// matched.
TEST(ExtractBetweenRegex, TakesTheFirstPairLiterally) {
    struct Case {
        const char* name;
        std::string text, left, right, want;
    };
    // The file name holds dots, brackets and spaces, so a pattern-based match would go wrong where
    // a literal one does not.
    const std::string entry = R"j({"FileName":"A.B (Live) - 歌 (Remix)","HQFileHash":"ABC123","x":1})j";
    const Case cases[] = {
        {"hash field", entry, "HQFileHash\":\"", "\",", "ABC123"},
        {"song name after the singer", entry, "FileName\":\"", " - ", "A.B (Live)"},
        {"singer with pattern characters", entry, "A.B (Live) - ", "\",", "歌 (Remix)"},
        {"singer that is not a pattern", entry, "A?B - ", "\",", ""},
        {"singer with an open bracket", "[x - y\",", "[x - ", "\",", "y"},
        {"singer with a backslash second byte", "乗 - 歌\",", "乗 - ", "\",", "歌"},
        {"singer with a bar second byte", "亅 - 歌\",", "亅 - ", "\",", "歌"},
        {"lyrics across line breaks", "{\"lyrics\":\"[00:01]a\r\n[00:02]b\",\"img\":\"p\"}", "lyrics\":\"",
         "\",\"", "[00:01]a\r\n[00:02]b"},
        {"right marker missing", entry, "FileName\":\"", "@@", ""},
        {"left marker missing", entry, "nothing", "\",", ""},
        {"first left that a right follows", "L1 L2R", "L", "R", "1 L2"},
        {"empty text", "", "a", "b", ""},
        {"a left marker that overlaps itself", "ababab-x-R", "abab", "R", "ab-x-"},
        {"a right marker that overlaps itself", "L-\",\",\"", "L", "\",\"", "-"},
        // A partial match falls back to the longest part of the marker it already holds, not to nothing.
        {"a left marker found after a longer start of it", "aaabXR", "aab", "R", "X"},
        {"a left marker found inside a repeat of its start", "abababcXR", "ababc", "R", "X"},
        {"a right marker found after a longer start of it", "Lxaaab", "L", "aab", "xa"},
        {"a right marker found inside a repeat of its start", "Lxababac", "L", "abac", "xab"},
        {"a right marker whose own repeats fall back", "Laabaabaaab", "L", "aabaaab", "aab"},
        {"a right marker whose border falls back within itself", "Laabaaabaaaa", "L", "aabaaaa", "aaba"},
        // Markers match whole characters only.
        {"a left marker in a second byte", "\x81lyrics\":\"X\",\"", "lyrics\":\"", "\",\"", ""},
        {"a right marker in a second byte", "L a\x81\",\"b\",\"", "L", "\",\"", " a\x81\",\"b"},
        {"a left marker after the euro sign", "\x80lyrics\":\"X\",\"", "lyrics\":\"", "\",\"", "X"},
        {"a left marker after FF", "\xFFimg\":\"p\",\"", "img\":\"", "\",\"", "p"},
        {"a marker that ends in half a character",
         "L\xD6\xD0"
         "aR",
         "L\xD6", "R", ""},
        {"a right marker inside the left one is not after it", "abcX", "abc", "bc", ""},
        {"a right marker before the left one", "R L x R", "L", "R", " x "},
        {"empty right marker", "L x R", "L", "", ""},
        {"the text ends at a zero byte", std::string("L x\0R", 5), "L", "R", ""},
        {"left markers never closed", Repeat("lyrics\":\"", 20000), "lyrics\":\"", "\",\"", ""},
        {"right markers that almost match", "lyrics\":\"" + Repeat("\",x", 20000) + "\",\"", "lyrics\":\"",
         "\",\"", Repeat("\",x", 20000)},
    };
    // Each call takes the text and both markers; the name is the failure message.
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractBetweenRegex(c.text, c.left, c.right), c.want) << c.name;
    }
}

// The cut written out plainly: the first left marker that begins and ends where characters do, then the
// first such right marker after it.
std::string ReferenceCut(std::string text, const std::string& left, const std::string& right) {
    // Everything from the first zero byte on is dropped, matching the "text ends at a zero byte"
    // row. Without a zero byte, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    // starts is read at i + marker.size(), which can equal text.size(). It must therefore have an
    // entry for the end of the text, so a marker may end exactly there.
    const std::vector<bool> starts = testsupport::CharacterBoundaries(text);
    // This is a plain byte-by-byte scan with no fallback logic, so it can serve as the model that
    // the faster matcher is compared against. It accepts a position only when both ends of the
    // match are character boundaries.
    auto find = [&](const std::string& marker, std::size_t from) {
        for (std::size_t i = from; i + marker.size() <= text.size(); ++i) {
            if (starts[i] && starts[i + marker.size()] && text.compare(i, marker.size(), marker) == 0)
                return i;
        }
        return std::string::npos;
    };
    // For example, with "R L x R", left "L" and right "R": at is 2, begin is 3, the right search
    // finds 6, and the cut is " x ". The leading R is never considered.
    const std::size_t at = find(left, 0);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + left.size();
    const std::size_t end = find(right, begin);
    return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

// The fixed seed makes any mismatch reproducible. ASSERT stops at the first mismatch and prints
// the three inputs escaped.
TEST(ExtractBetweenRegex, CutsWholeCharactersOnRandomTexts) {
    std::mt19937 random(7321);
    std::uniform_int_distribution<int> coin(0, 1);
    // Few distinct bytes, so that markers overlap themselves and each other and partial matches abound.
    constexpr std::string_view kBytes = "aab\",\x80\x81\xFF";
    // Half the time, and always for an empty text, the marker is random. Otherwise it is a 1 to 5
    // byte slice of the text, so it surely occurs somewhere. from is at most size() - 1, so the
    // slice is never empty, and substr trims it at the end of the text.
    const auto marker = [&](const std::string& text) {
        if (coin(random) || text.empty())
            return testsupport::RandomText(random, 4, kBytes);
        const std::size_t from = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        return text.substr(from, std::uniform_int_distribution<std::size_t>(1, 5)(random));
    };
    for (int round = 0; round < 30000; ++round) {
        const std::string text = testsupport::RandomText(random, 24, kBytes);
        const std::string left = marker(text), right = marker(text);
        ASSERT_EQ(ExtractBetweenRegex(text, left, right), ReferenceCut(text, left, right))
            << ::testing::PrintToString(text) << " / " << ::testing::PrintToString(left) << " / "
            << ::testing::PrintToString(right);
    }
}

// The default output keeps a two-byte zero terminator, and true drops it. A zero byte ends the GBK
// input. In the reverse direction, UTF-16 units are little-endian, a trailing odd byte is ignored,
// a zero unit ends the text and a character with no GBK form becomes "?".
TEST(CodePageHelpers, GbkAndUtf16Bytes) {
    EXPECT_EQ(GbkToUtf16Bytes("A"), Bytes({0x41, 0, 0, 0}));
    EXPECT_EQ(GbkToUtf16Bytes("A", true), Bytes({0x41, 0}));
    EXPECT_EQ(GbkToUtf16Bytes(""), "");
    EXPECT_EQ(GbkToUtf16Bytes("", true), "");
    EXPECT_EQ(GbkToUtf16Bytes("中"), Bytes({0x2D, 0x4E, 0, 0}));
    EXPECT_EQ(GbkToUtf16Bytes(std::string("a\0b", 3), true), Bytes({'a', 0}));

    struct Case {
        std::string utf16, want;
    };
    const Case cases[] = {
        {Bytes({0x2D, 0x4E, 0x41, 0}), "中A"},
        {Bytes({0x41, 0, 0x42}), "A"},                     // odd last byte ignored
        {Bytes({0x41, 0, 0, 0, 0x42, 0}), "A"},            // a zero unit ends the text
        {Bytes({0x3D, 0xD8, 0x00, 0xDE, 0x41, 0}), "?A"},  // U+1F600 has no GBK form
        {Bytes({0x57, 0x4E}), Bytes({0x81, 0x5C})},        // 乗
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16BytesToGbk(c.utf16), c.want);
    }
}

// With no code page the input is read as UTF-8 here, while 936 reads GBK. An unknown code page
// yields an empty string, and even empty input keeps its two-byte terminator. For output, code
// page 0 is GBK here and 65001 gives UTF-8. The UTF-8 to GBK helpers stop at a zero byte and turn
// a byte-order mark or invalid sequence into "?".
TEST(CodePageHelpers, MultiByteAndUtf8Conversions) {
    EXPECT_EQ(MultiByteToUtf16("\xE4\xB8\xAD"), Bytes({0x2D, 0x4E, 0, 0}));
    EXPECT_EQ(MultiByteToUtf16(""), Bytes({0, 0}));
    EXPECT_EQ(MultiByteToUtf16("中", 936), Bytes({0x2D, 0x4E, 0, 0}));
    EXPECT_EQ(MultiByteToUtf16("a", 12345), "");
    EXPECT_EQ(Utf16ToMultiByte(Bytes({0x2D, 0x4E, 0, 0, 0x41, 0})), "中");  // code page 0 is GBK here
    EXPECT_EQ(Utf16ToMultiByte(Bytes({0x2D, 0x4E}), 65001), "\xE4\xB8\xAD");
    EXPECT_EQ(Utf16ToMultiByte(Bytes({0x41, 0}), -1), "");

    EXPECT_EQ(Utf8ToGbk("\xE5\x91\xA8\xE6\x9D\xB0\xE5\x80\xAB"), "周杰倫");
    EXPECT_EQ(Utf8ToGbk("\xC3\x28"), "?(");  // invalid UTF-8 becomes U+FFFD, which has no GBK form
    EXPECT_EQ(Utf8ToGbk(""), "");

    EXPECT_EQ(Utf8BytesToGbkText(""), "");
    EXPECT_EQ(Utf8BytesToGbkText(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(Utf8BytesToGbkText("\xEF\xBB\xBF\xE6\xAD\x8C"), "?歌");  // a byte-order mark has no GBK form
    EXPECT_EQ(Utf8BytesToGbkText("\xC3\x28"), "?(");
}

}  // namespace
