/*
 * Tests ComRegExp, a regular-expression object over GBK-encoded byte strings, and ScriptUnescape.
 * CompileAndExecute takes a pattern and a subject and stores both the pattern and the list of
 * matches; MatchCount, GetMatch, GetSubMatch and Replace then read that stored state, with 1-based
 * indexes and 0-based byte positions. Many subjects put a character whose second byte is ASCII
 * next to the text searched for, so a match found inside a double-byte character fails the test.
 * Before any run, after a bad pattern or past the last index, every reader gives empty text or
 * zero.
 */
#include "services/web/com_regexp.h"

#include <gtest/gtest.h>

#include "services/web/script_unescape.h"
#include "tests/support/gbk_walk.h"

namespace {

// One row of the table. The three flags go to CompileAndExecute in this order after the subject,
// and matches and positions are parallel lists, so their sizes must agree.
struct Case {
    std::string pattern, subject;
    bool caseSensitive, multiLine, global;
    std::vector<std::string> matches;
    std::vector<int> positions;  // byte positions, 0-based
};

TEST(ComRegExpTest, MatchesGbkTextAsTheScriptingEngine) {
    // The second bytes of these characters are ASCII: "碼" ends in "a", "禱" in "\", "硘" in "|".
    ASSERT_EQ(std::string("碼").back(), 'a');
    ASSERT_EQ(std::string("禱").back(), '\\');
    ASSERT_EQ(std::string("硘").back(), '|');
    // Positions count bytes. In "说你好啊你" each character takes two bytes, so "你好" starts at 2 and
    // the last "你" at 8. With global off, "中foo" reports only its first "o", at byte 3.
    const Case cases[] = {
        {"a", "碼a", false, true, true, {"a"}, {2}},
        {"\\\\", "禱\\", false, true, true, {"\\"}, {2}},
        {"\\|", "硘|x", false, true, true, {"|"}, {2}},
        {"A", "碼", false, true, true, {}, {}},
        {"[你好]+", "说你好啊你", false, true, true, {"你好", "你"}, {2, 8}},
        {"歌手(.+?)-", "歌手周杰伦-晴天", false, true, true, {"歌手周杰伦-"}, {0}},
        {"CHARSET", "<meta charset=utf-8>", false, true, true, {"charset"}, {6}},
        {"CHARSET", "<meta charset=utf-8>", true, true, true, {}, {}},
        {"^b", "a\nb", false, false, true, {}, {}},
        {"^b", "a\nb", false, true, true, {"b"}, {2}},
        {"a.b", "a\nb", false, true, true, {}, {}},
        {"o", "中foo", false, true, false, {"o"}, {3}},
        {"o", "中foo", false, true, true, {"o", "o"}, {3, 4}},
        {".", "中a", false, true, true, {"中", "a"}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " on " + c.subject);
        // Each case gets its own object, so no result from an earlier case is left to read.
        ComRegExp re;
        ASSERT_TRUE(re.CompileAndExecute(c.pattern, c.subject, c.caseSensitive, c.multiLine, c.global));
        ASSERT_EQ(re.MatchCount(), static_cast<int>(c.matches.size()));
        for (std::size_t i = 0; i < c.matches.size(); ++i) {
            // Starting at -1 makes a position that GetMatch never wrote fail the check, because
            // every expected position is 0 or more.
            int position = -1;
            EXPECT_EQ(re.GetMatch(static_cast<int>(i) + 1, &position), c.matches[i]);
            EXPECT_EQ(position, c.positions[i]);
        }
    }
}

// The separators "|", "\\" and "/" of a subject are found where they are characters of their own, at their
// own byte positions: after a euro sign or FF, never as the second byte of a character (a lead byte pairs
// with a byte that can be a second byte, as the code page has it).
TEST(ComRegExpTest, SeparatorsAreFoundWhereTheyStandAlone) {
    for (const std::string& t : testsupport::WalkTable()) {
        const std::string subject = "a" + t + "|" + t + "\\" + t + "/b" + t;
        std::vector<int> want;
        // The expected positions come from the code page's rule. A lead byte followed by a byte of
        // 0x40 or more, other than 0x7F and 0xFF, takes two bytes, so a separator byte in that
        // second place is skipped. Any other byte is a character of its own and is recorded if it
        // is a separator.
        for (std::size_t i = 0; i < subject.size();) {
            const auto b = static_cast<unsigned char>(subject[i]);
            // At the end of the subject, next is 0, which is below 0x40, so a lead byte in the
            // last place counts as one byte.
            const auto next = i + 1 < subject.size() ? static_cast<unsigned char>(subject[i + 1]) : 0;
            if (testsupport::StartsDoubleByte(b) && next >= 0x40 && next != 0x7F && next != 0xFF) {
                i += 2;
                continue;
            }
            if (b == '|' || b == '\\' || b == '/')
                want.push_back(static_cast<int>(i));
            ++i;
        }
        ComRegExp re;
        // With only the pattern and the subject given, the defaults report every match, as the
        // "b+" run below shows with its two matches.
        ASSERT_TRUE(re.CompileAndExecute("[|\\\\/]", subject));
        std::vector<int> got;
        for (int n = 1; n <= re.MatchCount(); ++n) {
            int position = -1;
            re.GetMatch(n, &position);
            got.push_back(position);
        }
        ASSERT_EQ(got, want) << ::testing::PrintToString(subject);
    }
}

TEST(ComRegExpTest, SubMatchesAndTheirPositions) {
    ComRegExp re;
    ASSERT_TRUE(
        re.CompileAndExecute("<meta.+?charset=[^\\w]?([-\\w]+)",
                             "<html><META content=\"text/html; charset=\"UTF-8\"><meta charset=gbk>"));
    // "<meta" also matches "<META" because the default comparison ignores case.
    EXPECT_EQ(re.MatchCount(), 2);
    EXPECT_EQ(re.SubMatchCount(), 1);
    int position = 0;
    EXPECT_EQ(re.GetSubMatch(1, 1, &position), "UTF-8");
    // 41 counts from the start of the whole subject: "<html>" (6) + "<META " (6) + "content=\""
    // (9) + "text/html; " (11) + "charset=\"" (9).
    EXPECT_EQ(position, 41);
    EXPECT_EQ(re.GetSubMatch(2, 1), "gbk");
    // A group index past the last group and a match index past the last match both read as empty,
    // like a group that took no part.
    EXPECT_EQ(re.GetSubMatch(1, 2), "");
    EXPECT_EQ(re.GetSubMatch(3, 1), "");

    ASSERT_TRUE(re.CompileAndExecute("(歌)|(曲)", "好曲"));
    EXPECT_EQ(re.SubMatchCount(), 2);
    EXPECT_EQ(re.GetSubMatch(1, 1), "");  // did not take part
    EXPECT_EQ(re.GetSubMatch(1, 2, &position), "曲");
    // 2 because "好" fills bytes 0 and 1.
    EXPECT_EQ(position, 2);
}

TEST(ComRegExpTest, NoMatchAndInvalidPatternReadAsEmpty) {
    ComRegExp fresh;
    EXPECT_EQ(fresh.MatchCount(), 0);
    EXPECT_EQ(fresh.GetMatch(1), "");
    EXPECT_EQ(fresh.GetPattern(), "");
    EXPECT_EQ(fresh.Replace("x"), "");
    EXPECT_EQ(fresh.SubMatchCount(), 0);

    ComRegExp none;
    // Finding no match still counts as success. Only a pattern that does not compile makes the
    // call return false.
    EXPECT_TRUE(none.CompileAndExecute("<meta.+?charset=[^\\w]?([-\\w]+)", "{\"json\":1}"));
    EXPECT_EQ(none.MatchCount(), 0);
    EXPECT_EQ(none.GetSubMatch(1, 1), "");
    EXPECT_EQ(none.SubMatchCount(), 0);

    ComRegExp bad;
    EXPECT_FALSE(bad.CompileAndExecute("(", "((("));
    EXPECT_EQ(bad.MatchCount(), 0);
    EXPECT_EQ(bad.GetMatch(1), "");
    EXPECT_EQ(bad.Replace("x"), "");
    EXPECT_EQ(bad.GetPattern(), "(");  // the component keeps the pattern it was given
}

TEST(ComRegExpTest, QuoteMarkerAndSecondRun) {
    ComRegExp re;
    // The sixth argument turns the marker on. The expected match then ends in a double quote where
    // the pattern had the marker text.
    ASSERT_TRUE(re.CompileAndExecute("charset=#引号", "charset=\"utf-8\"", false, true, true, true));
    EXPECT_EQ(re.GetMatch(1), "charset=\"");
    ASSERT_TRUE(re.CompileAndExecute("charset=#引号", "charset=\"utf-8\""));
    EXPECT_EQ(re.MatchCount(), 0);  // without the marker flag the text stands for itself

    ASSERT_TRUE(re.CompileAndExecute("b+", "abbcb"));
    ASSERT_EQ(re.MatchCount(), 2);
    // A second run on the same object replaces both the pattern and the matches, so the count
    // drops from 2 to 1.
    ASSERT_TRUE(re.CompileAndExecute("c", "abbcb"));
    EXPECT_EQ(re.MatchCount(), 1);
    EXPECT_EQ(re.GetMatch(1), "c");
    EXPECT_EQ(re.GetPattern(), "c");
}

TEST(ComRegExpTest, ReplaceOnGbkText) {
    ComRegExp re;
    ASSERT_TRUE(re.CompileAndExecute("(\\S+) - (\\S+)", "周杰伦 - 晴天"));
    EXPECT_EQ(re.Replace("$2（$1）"), "晴天（周杰伦）");
    // With global off only the first standalone "a" changes. The "a" that is the second byte of
    // "碼" is never touched.
    ASSERT_TRUE(re.CompileAndExecute("a", "碼a碼a", false, true, false));
    EXPECT_EQ(re.Replace("b"), "碼b碼a");
    ASSERT_TRUE(re.CompileAndExecute("a", "碼a碼a"));
    // Replace with no argument removes every match.
    EXPECT_EQ(re.Replace(), "碼碼");
}

TEST(ComRegExpTest, CloneSharesMatchesAndOutlivesTheOriginal) {
    auto original = std::make_unique<ComRegExp>();
    ASSERT_TRUE(original->CompileAndExecute("\\d+", "a1b22"));
    // The copy must still answer for matches, replacement and pattern after the original object is
    // destroyed.
    ComRegExp copy = original->Clone();
    original.reset();
    EXPECT_EQ(copy.MatchCount(), 2);
    EXPECT_EQ(copy.GetMatch(2), "22");
    EXPECT_EQ(copy.Replace("#"), "a#b#");
    EXPECT_EQ(copy.GetPattern(), "\\d+");
}

TEST(ScriptUnescapeTest, SameValueAsTheScript) {
    const struct {
        std::string in, want;
    } cases[] = {
        {"It’s me", "It’s me"},
        {"a{$}b", "a{$}b"},
        {"%u4f60%u597d", "你好"},
        {"[00:00.50]你\\r\\n[00:01.00]b", "[00:00.50]你\r\n[00:01.00]b"},
        {"http:\\/\\/h\\/a.jpg", "http://h/a.jpg"},
        {"say \\\"hi\\\" \\\\ \\q", "say \"hi\" \\ q"},
        {"%41%42c %zz 100%", "ABc %zz 100%"},
        {"\\x41\\101\\60\\x4", "AA0x4"},
        {"tab\\tend", "tab\tend"},
        {"%u20AC%uD55C", "\x80?"},  // the euro sign has a GBK form, a Hangul syllable has none
        {"a\\0b", "a"},             // a zero ends the text
        {"a%00b", "a"},
        {"line\\\ncontinued", "linecontinued"},
        {"碼a禱\\\\", "碼a禱\\"},  // second bytes are not escapes
        {"", ""},
    };
    // The cases cover %u, %xx, \x, octal and backslash escapes, a zero that ends the text, a line
    // continuation, and GBK second bytes that must not start an escape.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptUnescape(c.in), c.want) << c.in;
}

TEST(ScriptUnescapeTest, WhereTheScriptWouldFailTheResultIsEmpty) {
    // Each input holds a raw line break, a trailing backslash or a single quote. For these
    // ScriptUnescape returns empty text instead of a partial value.
    for (std::string bad : {"raw\nline", "raw\rline", "ends in \\", "a'b", "x';alert(1);'"})
        EXPECT_EQ(ScriptUnescape(bad), "") << bad;
}

}  // namespace
