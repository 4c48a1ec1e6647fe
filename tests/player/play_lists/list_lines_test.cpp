// The list file's writer against its reader: whatever bytes a list holds, the text written reads back as
// the same number of entries, the entries around a hostile one whole, and a second save of what was read
// writes the same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/main_window/play_lists.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kZero(1, '\0');

struct Entry {
    std::string hash;
    std::string name;
    bool operator==(const Entry&) const = default;
};

// The entries as the start reads them: the text ends at its first zero byte.
std::vector<Entry> ReadBack(const std::string& text, bool& isList) {
    Strings hashes, names;
    isList = ParsePlaylistText(std::string_view(text).substr(0, text.find('\0')), hashes, names);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < hashes.size() && i < names.size(); ++i) {
        entries.push_back({hashes[i], names[i]});
    }
    EXPECT_EQ(hashes.size(), names.size());
    return entries;
}

std::string Written(const std::vector<Entry>& entries) {
    Strings hashes, names;
    for (const Entry& entry : entries) {
        hashes.push_back(entry.hash);
        names.push_back(entry.name);
    }
    return PlaylistText(hashes, names);
}

std::string Printable(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

TEST(ListLinesTest, AHostileEntryReadsBackAsOneEntryBetweenWholeNeighbours) {
    struct Case {
        const char* what;
        Entry entry;
        Entry readBack;
    };
    const Case cases[] = {
        // A lead byte at the end of the hash took the bar after it along.
        {"hash ending in a half character", {"C0DE\x81", "歌手 - 歌"}, {"C0DE", "歌手 - 歌"}},
        {"hash of one lead byte", {"\xFE", "歌手 - 歌"}, {"", "歌手 - 歌"}},
        {"hash ending in a half character, bars in the name", {"C0DE\xB0", "AC|DC|"}, {"C0DE", "AC|DC|"}},
        {"hash ending in a whole character", {"C0DE\xB0\xA1", "x"}, {"C0DE\xB0\xA1", "x"}},
        {"hash ending in 亅 (81 7C)", {"C0DE亅", "x"}, {"C0DE亅", "x"}},
        {"hash ending in 0x80", {"C0DE\x80", "x"}, {"C0DE\x80", "x"}},
        {"hash ending in 0xFF", {"C0DE\xFF", "\xFF"}, {"C0DE\xFF", "\xFF"}},
        // The reader ends the text at its first zero byte.
        {"zero byte in a name", {"H", "前" + kZero + "后"}, {"H", "前后"}},
        {"zero byte in a hash", {"H" + kZero + "I", "x"}, {"HI", "x"}},
        {"name of a zero byte", {"H", kZero}, {"H", ""}},
        {"half character before a zero byte", {"H", "甲\x81" + kZero}, {"H", "甲"}},
        {"zero byte after a lead byte, then a bar", {"H\x81" + kZero + "|", "x"}, {"H\x81|", "x"}},
        // CR LF ends a line; a CR or an LF alone does not.
        {"CR LF in a name", {"H", "歌手\r\nX|歌"}, {"H", "歌手  X|歌"}},
        {"CR LF in a hash", {"H\r\nX", "歌"}, {"H  X", "歌"}},
        {"CR LF parted by a zero byte", {"H", "a\r" + kZero + "\nb"}, {"H", "a  b"}},
        {"CR LF parted by a bar in the hash", {"H\r|\n", "x"}, {"H  ", "x"}},
        {"CR LF at the end of a name", {"H", "歌\r\n"}, {"H", "歌  "}},
        {"CR alone", {"H", "a\rb"}, {"H", "a\rb"}},
        {"LF alone", {"H", "a\nb"}, {"H", "a\nb"}},
        {"CR ending a hash, LF starting a name", {"H\r", "\nb"}, {"H\r", "\nb"}},
        {"name ending in CR", {"H", "歌\r"}, {"H", "歌\r"}},
        {"hash starting with LF", {"\nH", "歌"}, {"\nH", "歌"}},
        {"CR as the second byte of a character", {"H", "甲\x81\r\nB2|乙"}, {"H", "甲\x81\r\nB2|乙"}},
        // The hash ends at the line's first bar.
        {"bar in a hash", {"A|B", "歌"}, {"AB", "歌"}},
        {"hash of a bar", {"|", "歌"}, {"", "歌"}},
        {"hash ending in a bar, empty name", {"AB|", ""}, {"AB", ""}},
        {"name ending in a bar", {"H", "歌|"}, {"H", "歌|"}},
        {"name of two bars", {"H", "||"}, {"H", "||"}},
        {"empty name", {"H", ""}, {"H", ""}},
        {"empty hash and name", {"", ""}, {"", ""}},
        {"name ending in a half character", {"H", "歌\xB0"}, {"H", "歌"}},
        {"everything at once",
         {"\x80|\r\n" + kZero + "\xFF\x81", "|\r\n" + kZero + "\x80\xFE"},
         {"\x80  \xFF", "|  \x80"}},
    };
    const Entry before{"0123456789ABCDEF0123456789ABCDEF", "歌手 - 前一首"};
    const Entry after{"FEDCBA9876543210FEDCBA9876543210", "歌手 - 后一首"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Between two entries, and as the last entry of its file.
        for (const std::vector<Entry>& list :
             {std::vector<Entry>{before, c.entry, after}, std::vector<Entry>{before, c.entry}}) {
            const std::string text = Written(list);
            EXPECT_EQ(text.find('\0'), std::string::npos) << "the next start would take the file for damaged";
            bool isList = false;
            const std::vector<Entry> read = ReadBack(text, isList);
            EXPECT_TRUE(isList);
            EXPECT_EQ(read.size(), list.size()) << Printable(text);
            if (read.size() != list.size()) {
                continue;
            }
            EXPECT_EQ(read.front(), before);
            EXPECT_EQ(read[1].hash, c.readBack.hash) << Printable(read[1].hash);
            EXPECT_EQ(read[1].name, c.readBack.name) << Printable(read[1].name);
            if (list.size() == 3) {
                EXPECT_EQ(read.back(), after);
            }
            EXPECT_EQ(Written(read), text) << "a second save writes the same bytes";
        }
    }
}

// Random lists of whole entries and entries of hostile bytes: every entry comes back as one, each whole
// entry as it was, and what was read is saved again byte for byte.
TEST(ListLinesTest, RandomListsReadBackEntryForEntry) {
    // Whole pieces: each ends on a character boundary; bars, 0x80, 0xFF and second bytes 7C and 5C included.
    const Strings pieces = {"歌", "亅", "東", "乗", "|", "a", " - ", "\x80", "\xFF", "\r", "\n"};
    // Hostile bytes: line ends, zero, bars, lone lead bytes and the bytes that stand alone.
    const std::string hostile = std::string(
        "\0\r\n|\x80\xFF\x81\xB0\xFE\x7C\x5C"
        "a",
        12);
    std::mt19937 random(20240611);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto wholeName = [&] {
        std::string name;
        for (std::size_t n = pick(6); n > 0; --n) {
            const std::string& piece = pieces[pick(pieces.size())];
            // CR and LF never meet in a whole name.
            if (piece != "\n" || name.empty() || name.back() != '\r') {
                name += piece;
            }
        }
        return name;
    };
    const auto wholeHash = [&] {
        std::string hash;
        for (std::size_t n = pick(33); n > 0; --n) {
            hash += "0123456789ABCDEF"[pick(16)];
        }
        return hash;
    };
    const auto hostileField = [&] {
        std::string field;
        for (std::size_t n = pick(10); n > 0; --n) {
            field += hostile[pick(hostile.size())];
        }
        return field;
    };
    int hostileEntries = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<Entry> list;
        std::vector<bool> whole;
        for (std::size_t n = 1 + pick(6); n > 0; --n) {
            const bool isWhole = pick(2) == 0;
            whole.push_back(isWhole);
            if (isWhole) {
                list.push_back({wholeHash(), wholeName()});
            } else {
                list.push_back(
                    {pick(2) == 0 ? wholeHash() + hostileField() : hostileField(), hostileField()});
                ++hostileEntries;
            }
        }
        const std::string text = Written(list);
        bool isList = false;
        const std::vector<Entry> read = ReadBack(text, isList);
        ASSERT_TRUE(isList);
        ASSERT_EQ(read.size(), list.size()) << Printable(text);
        ASSERT_EQ(text.find('\0'), std::string::npos) << Printable(text);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (whole[i]) {
                ASSERT_EQ(read[i], list[i]) << i << ": " << Printable(text);
            }
        }
        ASSERT_EQ(Written(read), text) << Printable(text);
    }
    EXPECT_GT(hostileEntries, 20000);
}

}  // namespace
