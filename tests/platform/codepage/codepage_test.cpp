#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

#include <string>

using namespace codepage;

namespace {

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

struct GbkCase {
    std::string gbk;
    std::u16string utf16;
};

TEST(CodePage, GbkDecodesAndEncodesKnownCharacters) {
    const GbkCase cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {Bytes({0xD6, 0xD0}), u"中"},
        {Bytes({0x81, 0x7C}), u"亅"},      // second byte is "|"
        {Bytes({0x81, 0x5C}), u"乗"},      // second byte is "\"
        {Bytes({0x81, 0x40}), u"丂"},      // second byte is "@", the lowest second byte
        {Bytes({0x80}), u"\u20AC"},        // the euro sign of code page 936
        {Bytes({0xA1, 0xA4}), u"\u00B7"},  // middle dot, not the katakana one of GB2312
        {Bytes({0x82, 0x90}), u"倫"},      // GBK only, not in GB2312
        {Bytes({0xCC, 0xD8, 0xD5, 0xF7, 0xC2, 0xEB}), u"特征码"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultiByteToWideChar(kGbk, c.gbk), c.utf16);
        EXPECT_EQ(WideCharToMultiByte(kGbk, c.utf16), c.gbk);
        EXPECT_EQ(MultiByteToWideChar(kAnsi, c.gbk), c.utf16) << "code page 0 is GBK here";
    }
}

TEST(CodePage, InvalidGbkBecomesReplacementWithoutEatingTheNextCharacter) {
    // A lead byte at the end, a lead byte before an ASCII control, and 0xFF.
    EXPECT_EQ(MultiByteToWideChar(kGbk, Bytes({'a', 0xD6})), u"a\uFFFD");
    EXPECT_EQ(MultiByteToWideChar(kGbk, Bytes({0xD6, 0x0A, 'b'})), u"\uFFFD\nb");
    EXPECT_EQ(MultiByteToWideChar(kGbk, Bytes({0xFF, 'x'})), u"\uFFFDx");
}

TEST(CodePage, CharactersWithoutGbkFormBecomeQuestionMarks) {
    EXPECT_EQ(WideCharToMultiByte(kGbk, u"a\U0001F600b"), "a?b");  // one "?" for the surrogate pair
    EXPECT_EQ(WideCharToMultiByte(kGbk, u"\uFEFF"), "?");
    EXPECT_EQ(WideCharToMultiByte(kGbk, u"\u0E01"), "?");  // Thai
}

TEST(CodePage, Utf8RoundTripsAndReplacesInvalidSequences) {
    EXPECT_EQ(MultiByteToWideChar(kUtf8, "\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"中\U0001F600");
    EXPECT_EQ(WideCharToMultiByte(kUtf8, u"中\U0001F600"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
    struct {
        std::string in;
        std::u16string out;
    } bad[] = {
        {"\xC3\x28", u"\uFFFD("},                 // a lead byte without its continuation
        {"\xE4\xB8", u"\uFFFD"},                  // cut short: one replacement for the maximal subpart
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xF5\x80", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(MultiByteToWideChar(kUtf8, c.in), c.out);
    EXPECT_EQ(WideCharToMultiByte(kUtf8, std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// Long texts whose results are as long as their kind allows: every byte a replacement, every four bytes two
// units, every unit two GBK bytes; each unit and byte in its place, nothing lost at the end.
TEST(CodePage, TextsOfTheLongestResultConvertWhole) {
    const std::size_t n = 70000;
    std::string invalid(n, '\xFF'), astral, widest;
    std::u16string replacements(n, u'\uFFFD'), pairs, han;
    for (std::size_t i = 0; i < n; ++i) {
        astral += "\xF0\x9F\x98\x80";
        pairs += u"\U0001F600";
        han += u"中";
        widest += "\xD6\xD0";
    }
    EXPECT_EQ(MultiByteToWideChar(kUtf8, invalid), replacements);
    EXPECT_EQ(MultiByteToWideChar(kUtf8, astral), pairs);
    EXPECT_EQ(WideCharToMultiByte(kGbk, han), widest);
    EXPECT_EQ(Utf8ToGbk(std::string(n, 'a') + "\xE2\x82\xAC"), std::string(n, 'a') + "\x80");
    EXPECT_EQ(Utf8ToGbk(astral), std::string(n, '?'));
}

TEST(CodePage, GbkAndUtf8ConvertThroughEachOther) {
    EXPECT_EQ(GbkToUtf8(Bytes({0xD6, 0xD0, 'x'})),
              "\xE4\xB8\xAD"
              "x");
    EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD"
                        "x"),
              Bytes({0xD6, 0xD0, 'x'}));
    EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80"), "?");
}

TEST(CodePage, UnknownCodePageGivesNothing) {
    EXPECT_EQ(MultiByteToWideChar(1252, "abc"), u"");
    EXPECT_EQ(WideCharToMultiByte(1252, u"abc"), "");
}

TEST(CodePage, ConvertCharsetFailsWholeOnAnyBadCharacter) {
    EXPECT_EQ(ConvertCharset(Bytes({0xD6, 0xD0}), "GBK", "UTF-8"), "\xE4\xB8\xAD");
    EXPECT_EQ(ConvertCharset(Bytes({0x82, 0x90}), "GBK", "UTF-8"), "\xE5\x80\xAB");
    // 倫 is not in GB2312: the whole buffer fails.
    EXPECT_EQ(ConvertCharset(Bytes({'a', 0x82, 0x90}), "GB2312", "UTF-8"), "");
    EXPECT_EQ(ConvertCharset("abc", "NO-SUCH-CHARSET", "UTF-8"), "");
    EXPECT_EQ(ConvertCharset("", "GBK", "UTF-8"), "");
    std::string big(100000, 'x');
    big += "\xE4\xB8\xAD";
    std::string gbk = ConvertCharset(big, "UTF-8", "GBK");
    ASSERT_EQ(gbk.size(), 100002u);
    EXPECT_EQ(gbk.substr(100000), Bytes({0xD6, 0xD0}));
}

TEST(CodePage, CharacterWalkKeepsSecondBytesTogether) {
    std::string text = Bytes({0x81, 0x5C, '\\', 'a'});
    EXPECT_EQ(GbkCharLength(text, 0), 2u);
    EXPECT_EQ(GbkCharLength(text, 2), 1u);
    EXPECT_EQ(GbkCharLength(Bytes({0xD6}), 0), 1u);  // a lone lead byte at the end
    // 0x81 to 0xFE take the next byte along, whatever it is; 0x80 (the euro sign) and 0xFF stand alone.
    for (unsigned b : {0x7Fu, 0x80u, 0x81u, 0xA1u, 0xFEu, 0xFFu}) {
        for (unsigned next : {0x0Du, 0x5Cu, 0x7Cu, 0xA1u}) {
            EXPECT_EQ(GbkCharLength(Bytes({b, next}), 0), (b >= 0x81 && b <= 0xFE) ? 2u : 1u)
                << b << " " << next;
        }
    }
}

}  // namespace
