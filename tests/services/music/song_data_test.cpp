// The song data's unescaping and its fields: the script step, the fallback decoder and the hexadecimal rule,
// as tables of answers the service gives.
#include "services/music/song_data.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* out;
};

TEST(UnescapeJsonText, ResolvesTheAnswersEscapes) {
    const Case cases[] = {
        {"It's", "It's"},
        {"a\r\nb", "a\r\nb"},  // a real line break stays as it is
        {"\\u4f60\\u597d", "你好"},
        {"http:\\/\\/a\\/b.png", "http://a/b.png"},
        {"say \\\"hi\\\"", "say \"hi\""},
        {"100%41", "100A"},  // the percent form is decoded too
        {"[00:01.00]\\u4f60\\r\\n[00:02.00]It's", "[00:01.00]你\r\n[00:02.00]It's"},
        {"\\u2019 and ’", "' and '"},  // the stand-in of the quote comes back as a quote
        {"\rfirst", "first"},          // one leading lone carriage return goes
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeJsonText(c.in), c.out) << c.in;
}

TEST(UnescapeJsonText, FallsBackToThePercentDecoderWhereTheScriptStepFails) {
    // A raw line feed or a final backslash would break the script's string: only the percent and "\u"
    // escapes are resolved, and the other backslash escapes stay as written.
    const Case cases[] = {
        {"a\nb\\u4f60", "a\nb你"},
        {"\\u4f60\\r\\nx\\", "你\\r\\nx\\"},
        {"it's\n%41", "it's\nA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeJsonText(c.in), c.out) << c.in;
}

TEST(DecodePercentUEscapes, DecodesOnlyWhatItCan) {
    const Case cases[] = {
        {"x%u4F60y%41", "x你yA"},
        {"%uFF0C", "%uFF0C"},  // the digits begin with a letter
        {"%u0000", "%u0000"},
        {"%u0041", "A"},
        {"ab%4", "ab%4"},  // too near the end
        {"a%00b", "ab"},   // a zero unit adds nothing
        {"%", "%"},
        {"no escapes", "no escapes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePercentUEscapes(c.in), c.out) << c.in;
}

TEST(HexToInt, ReadsHexadecimalWithTheRuntimesRule) {
    const struct {
        const char* in;
        std::int64_t out;
    } cases[] = {
        {"", 0},
        {"ff", 255},
        {"FF", 255},
        {"4f60", 0x4F60},
        {"g", -2},
        {"1g", 14},
        {"FFFFFFFFFFFFFFFF", -1},
        {"10000000000000000", 0},  // wraps at 64 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToInt(c.in), c.out) << c.in;
}

TEST(SongDataFields, CutLyricsAndPictureAndStoreThem) {
    std::vector<std::string> fields(10);
    const std::string answer =
        "{\"data\":{\"img\":\"http://p/1.png\",\"author_name\":\"a\",\"lyrics\":\"[00:01.00]x\r\n"
        "[00:02.00]y\",\"song_name\":\"s\",\"lyrics\":\"second\",\"z\":\"\"}}";
    EXPECT_EQ(ExtractLyricsField(answer, fields), "[00:01.00]x\r\n[00:02.00]y");
    EXPECT_EQ(ExtractImgField(answer, fields), "http://p/1.png");
    EXPECT_EQ(fields[5], "[00:01.00]x\r\n[00:02.00]y");
    EXPECT_EQ(fields[0], "http://p/1.png");
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9})
        EXPECT_EQ(fields[i], "") << i;

    // An answer without the fields empties them.
    EXPECT_EQ(ExtractLyricsField("{\"status\":0,\"data\":[]}", fields), "");
    EXPECT_EQ(fields[5], "");
}

}  // namespace
