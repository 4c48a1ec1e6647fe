/*
 * Pure text work behind the lyrics panel. The bytes of a lyrics file are split into lines, each
 * time-stamped line is cut into a key and a text, and the panel's ten boxes and the desktop text
 * are computed around a 1-based current line. Characters are counted by their GBK length, so a
 * double-byte character is never cut in half. Nothing here touches windows or globals.
 */
#include "player/main_window/lyric_lines.h"

#include <algorithm>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"

// An index into this table is also an index into PanelView::boxes, so index 3 (编辑框EX7) receives
// the current line and index 4 (编辑框EX6) the next one.
const char* const kLyricBoxesTopDown[10] = {"编辑框EX10", "编辑框EX9", "编辑框EX8", "编辑框EX7", "编辑框EX6",
                                            "编辑框EX5",  "编辑框EX4", "编辑框EX3", "编辑框EX2", "编辑框EX1"};

namespace {

// The byte offsets at which the GBK characters of the text start.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    // Each step advances by the length of the character at i, so "a中b" (中 two bytes) gives the
    // starts 0, 1 and 3.
    for (std::size_t i = 0; i < text.size(); i += codepage::GbkCharLength(text, i)) {
        starts.push_back(i);
    }
    return starts;
}

// The last `count` characters of the text (the whole text when it is shorter).
std::string_view RightCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::size_t> starts = CharacterStarts(text);
    // For "[01:23.45" (nine one-byte characters) with count 8, starts[9 - 8] is 1 and the result
    // is "01:23.45".
    return starts.size() <= count ? text : text.substr(starts[starts.size() - count]);
}

// The first `count` characters of the text.
std::string_view LeftCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::size_t> starts = CharacterStarts(text);
    return starts.size() <= count ? text : text.substr(0, starts[count]);
}

// The 13 blanks that set the next line off to the right under the current one.
constexpr char kNextLineIndent[] = "             ";

}  // namespace

std::vector<std::string> SplitLyricsFileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (const char byte : bytes) {
        if (byte == '\n' || byte == '\0' || byte == '\x1A') {
            // Only a carriage return right before a line feed is dropped; one before a zero byte
            // or 0x1A stays in the line.
            if (byte == '\n' && !line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(byte);
        }
    }
    // A last line without a terminator is kept, and back-to-back terminators each give an empty
    // line: "a\n\nb" gives "a", "", "b".
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<LyricLine> ParseLyricLine(std::string_view line) {
    if (gbk::Find(line, "]") < 1 || gbk::Find(line, ".") < 1) {
        return std::nullopt;
    }
    const std::vector<std::string> pieces = gbk::Split(line, "]");
    LyricLine parsed;
    if (!pieces.empty()) {
        parsed.key = std::string(LeftCharacters(RightCharacters(pieces[0], 8), 5));
    }
    if (pieces.size() >= 2) {
        parsed.text = pieces[1];
    }
    return parsed;
}

ParsedLyrics ParseLyricsFile(std::string_view bytes) {
    ParsedLyrics parsed;
    for (const std::string& line : SplitLyricsFileLines(bytes)) {
        std::optional<LyricLine> lyric = ParseLyricLine(line);
        if (!lyric) {
            continue;
        }
        parsed.keyList += lyric->key + ",";
        parsed.keys.push_back(std::move(lyric->key));
        parsed.texts.push_back(std::move(lyric->text));
    }
    return parsed;
}

int FindLyricCursor(const std::vector<std::string>& keys, int cursor, std::string_view position) {
    // The search runs forward only: with keys 00:12, 00:15, 00:12, a cursor of 2 and a position of
    // 00:12 give 3, not 1.
    for (int i = std::max(cursor, 1); i <= static_cast<int>(keys.size()); ++i) {
        if (keys[static_cast<std::size_t>(i - 1)] == position) {
            return i;
        }
    }
    return 0;
}

PanelView PanelAroundLine(const std::vector<std::string>& texts, int current) {
    PanelView view;
    const int count = static_cast<int>(texts.size());
    for (int box = 0; box < 10; ++box) {
        const int line = current - 3 + box;
        if (line >= 1 && line <= count) {
            view.boxes[static_cast<std::size_t>(box)] = texts[static_cast<std::size_t>(line - 1)];
        }
    }
    if (current >= 1 && current + 1 <= count) {
        view.desktopText = texts[static_cast<std::size_t>(current - 1)] + "\r\n" + kNextLineIndent +
                           texts[static_cast<std::size_t>(current)];
    }
    return view;
}
