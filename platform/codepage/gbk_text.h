#pragma once
// The runtime's text primitives on GBK texts: search, replace, split and the cut at a zero byte.
//
// Positions are 1-based byte positions. Every function walks the text one GBK character at a time (a byte of
// 0x81 to 0xFE takes the byte after it along, see codepage::GbkCharLength), so a match begins and ends only
// on a character boundary: in "亅|" (81 7C 7C) the only "|" is at position 3, and in "€|" (80 7C) at
// position 2; a needle that ends in a lead byte never matches the first half of a character ("中" does not
// hold "\xD6"), only a lead byte that ends the text.
#include <string>
#include <string_view>
#include <vector>

namespace gbk {

// The position of the first occurrence of `needle` in `text` at or after `start`, or -1.
//  - A start below 1 means 1; a start beyond the text's length finds nothing.
//  - With ignoreCase, ASCII letters of single-byte characters match either case; bytes of double-byte
//    characters always compare exactly.
//  - An empty needle gives 1 (not the start) when the text from the start on is not empty, else -1.
int Find(std::string_view text, std::string_view needle, int start = 1, bool ignoreCase = false);

// True when both texts are equal, ASCII letters of single-byte characters in either case; bytes of
// double-byte characters compare exactly (81 41 never equals 81 61).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// `text` with every occurrence of `needle` (or only the first, with firstOnly) replaced by `replacement`,
// case-sensitively, by the same walk as Find; occurrences do not overlap. An empty needle replaces nothing.
std::string Replace(std::string_view text, std::string_view needle, std::string_view replacement,
                    bool firstOnly = false);

// The pieces of `text` between occurrences of `separator`, by the same walk: empty pieces between two
// separators are kept, nothing follows a final separator, and an empty text gives no piece. An empty
// separator gives the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// The text up to, not including, its first zero byte (the whole text when it holds none).
std::string CutAtZero(std::string_view bytes);

}  // namespace gbk
