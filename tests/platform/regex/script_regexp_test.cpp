/*
 * These tests check ScriptRegExp against the matching rules of a scripting-language engine over
 * UTF-16 text. A pattern is first given to Compile with an Options set (case, multiline, global).
 * Execute then returns the matches as code-unit positions and lengths with per-group details, and
 * Replace applies the engine's $ substitutions. After a failed Compile, Execute gives nothing
 * while Pattern still returns the text.
 */
#include "platform/regex/script_regexp.h"

#include <gtest/gtest.h>

namespace {

using regexp::Options;
using regexp::ScriptRegExp;

struct MatchCase {
    std::u16string pattern;
    Options options;
    std::u16string subject;
    // An empty list means the pattern must not match at all.
    std::vector<std::u16string> want;  // the match texts, in order
};

// Match positions and lengths are offsets in UTF-16 code units, so slicing the same subject yields
// each match's text.
std::vector<std::u16string> Texts(const ScriptRegExp& re, std::u16string_view subject) {
    std::vector<std::u16string> out;
    for (const regexp::Match& m : re.Execute(subject))
        out.emplace_back(subject.substr(m.position, m.length));
    return out;
}

TEST(ScriptRegExpTest, MatchesAsTheScriptingEngine) {
    // Designated initialisers leave the flags not named at their defaults; plain sets none and
    // global sets only global.
    const Options all{.ignoreCase = true, .multiline = true, .global = true};
    const Options plain{};
    const Options global{.global = true};
    // "a*" on "baaac" yields an empty match at 0, "aaa" at 1, then empty matches at 4 and at the
    // end. After an empty match the search moves on by one unit. "[^]" matches any unit, including
    // a newline, while "x[]" can never match.
    const MatchCase cases[] = {
        {u"CHARSET", all, u"<meta charset=utf-8>", {u"charset"}},
        {u"CHARSET", global, u"<meta charset=utf-8>", {}},
        {u"^b", plain, u"a\nb", {}},
        {u"^b", Options{.multiline = true}, u"a\nb", {u"b"}},
        {u"a$", plain, u"a\n", {}},
        {u"a$", Options{.multiline = true}, u"a\n", {u"a"}},
        {u"a$", plain, u"xa", {u"a"}},
        {u"a.b", all, u"a\nb a\rb axb", {u"axb"}},
        {u"a*", global, u"baaac", {u"", u"aaa", u"", u""}},
        {u"o", plain, u"foo", {u"o"}},
        {u"o", global, u"foo", {u"o", u"o"}},
        {u"\\u4f60.", all, u"说你好", {u"你好"}},
        {u"[^]", global, u"a\n", {u"a", u"\n"}},
        {u"x[]", global, u"x]", {}},
        {u"\\bis\\b", global, u"this is it", {u"is"}},
        {u"\\d+", global, u"a1b22c333", {u"1", u"22", u"333"}},
        {u"(?:ab)+(?=c)", global, u"ababc abab", {u"abab"}},
        {u"\\w+", global, u"中a_1文b", {u"a_1", u"b"}},  // \w is ASCII only
        {u"<meta.+?charset=[^\\w]?([-\\w]+)",
         all,
         u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=\"UTF-8\">",
         {u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=\"UTF-8"}},
    };
    for (const MatchCase& c : cases) {
        ScriptRegExp re;
        ASSERT_TRUE(re.Compile(c.pattern, c.options));
        // The pattern is narrowed to bytes only to label a failure.
        EXPECT_EQ(Texts(re, c.subject), c.want) << std::string(c.pattern.begin(), c.pattern.end());
    }
}

TEST(ScriptRegExpTest, GroupsAndPositions) {
    ScriptRegExp re;
    ASSERT_TRUE(re.Compile(u"(a)|(b)", Options{.global = true}));
    // GroupCount counts the capturing groups only, not the whole match.
    EXPECT_EQ(re.GroupCount(), 2u);
    auto m = re.Execute(u"xba");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].position, 1u);
    // groups is zero-based, so groups[0] is the first capture. At "b" (position 1) only the second
    // group took part.
    EXPECT_FALSE(m[0].groups[0].matched);
    EXPECT_TRUE(m[0].groups[1].matched);
    EXPECT_EQ(m[1].position, 2u);
    EXPECT_TRUE(m[1].groups[0].matched);
    EXPECT_EQ(m[1].groups[0].position, 2u);
}

TEST(ScriptRegExpTest, InvalidPatternsDoNotCompile) {
    // Each pattern must fail to compile, and the object must then be unusable but still report the
    // pattern it was given.
    for (std::u16string bad : {u"(", u"[a", u"a{2,1}", u"*a", u"(?<"}) {
        ScriptRegExp re;
        EXPECT_FALSE(re.Compile(bad, Options{}));
        EXPECT_FALSE(re.Valid());
        EXPECT_TRUE(re.Execute(u"anything (").empty());
        EXPECT_EQ(re.Pattern(), bad);
    }
}

TEST(ScriptRegExpTest, ReplaceUnderstandsTheEngineSubstitutions) {
    struct Case {
        std::u16string pattern;
        bool global;
        std::u16string subject, replacement, want;
    } cases[] = {
        {u"(\\w+)\\s(\\w+)", true, u"John Smith", u"$2, $1", u"Smith, John"},
        {u"o", true, u"foo", u"0", u"f00"},
        {u"o", false, u"foo", u"0", u"f0o"},
        {u"b", true, u"abc", u"[$`|$&|$']", u"a[a|b|c]c"},
        {u"b", true, u"abc", u"$$", u"a$c"},
        {u"b", true, u"abc", u"$0$2$", u"a$0$2$c"},
        {u"(b)", true, u"abc", u"$10", u"ab0c"},
        {u"(a)|(b)", true, u"ab", u"<$1$2>", u"<a><b>"},
        {u"x*", true, u"ab", u"-", u"-a-b-"},
        {u"中", true, u"中文中", u"英", u"英文英"},
    };
    for (const Case& c : cases) {
        ScriptRegExp re;
        ASSERT_TRUE(re.Compile(c.pattern, Options{.global = c.global}));
        EXPECT_EQ(re.Replace(c.subject, c.replacement), c.want)
            << std::string(c.replacement.begin(), c.replacement.end());
    }
}

}  // namespace
