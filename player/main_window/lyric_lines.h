#pragma once
// The lines of a lyrics file and the panel's view of them, as plain functions over texts in memory (GBK).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One time-stamped line: its time key (normally minutes ":" seconds, as the position text reads) and text.
struct LyricLine {
    std::string key;
    std::string text;
};

// The parsed lines of a lyrics file, in file order, and every key followed by "," ("00:12,00:15,").
struct ParsedLyrics {
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    std::string keyList;
};

// The lines of a file: a line ends at a line feed (a carriage return before it is dropped), at a zero byte
// or at the byte 0x1A.
std::vector<std::string> SplitLyricsFileLines(std::string_view bytes);

// A line holding both "]" and "." is a lyric line: split at every "]", the key is the first 5 characters of
// the last 8 characters of the first piece ("[01:23.45" gives "01:23"), the text the second piece ("" when
// there is none). Other lines give nothing.
std::optional<LyricLine> ParseLyricLine(std::string_view line);

ParsedLyrics ParseLyricsFile(std::string_view bytes);

// The index (1-based) of the first key from `cursor` on that equals the position text, or 0 when none does.
int FindLyricCursor(const std::vector<std::string>& keys, int cursor, std::string_view position);

// The panel around the current line c: the texts for the boxes 编辑框EX10 (index 0, line c - 3) down to
// 编辑框EX1 (index 9, line c + 6); a box whose line lies outside the lyrics keeps its text (no value). The
// desktop text, line c over line c + 1, when there is a next line.
struct PanelView {
    std::array<std::optional<std::string>, 10> boxes;
    std::optional<std::string> desktopText;
};
PanelView PanelAroundLine(const std::vector<std::string>& texts, int current);

// The names of the ten boxes, top (编辑框EX10) to bottom (编辑框EX1).
extern const char* const kLyricBoxesTopDown[10];
