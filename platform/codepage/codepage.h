#pragma once
// Code pages 936 (GBK), 65001 (UTF-8) and 0 (the system's ANSI page, which is GBK here), shaped like the
// MultiByteToWideChar / WideCharToMultiByte pair, plus a whole-buffer conversion between named character
// sets.
//
// Behaviour for bad input, as the conversions of the desktop platform behave with flags 0:
//  - invalid UTF-8 becomes U+FFFD, one per maximal invalid subsequence;
//  - an invalid GBK byte (a lead byte without a valid trail byte, 0xFF) becomes U+FFFD; a lead byte with a
//    trail byte in range but no mapping becomes one U+FFFD for the pair;
//  - a character without a GBK form becomes "?" (one per code point, a surrogate pair counts once);
//  - a lone surrogate becomes U+FFFD in UTF-8.
// Zero bytes and zero units are ordinary characters here: callers that need C-string behaviour cut first.
#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

inline constexpr unsigned kAnsi = 0;
inline constexpr unsigned kGbk = 936;
inline constexpr unsigned kUtf8 = 65001;

// Bytes in the given code page to UTF-16 code units. An unknown code page gives an empty result.
std::u16string MultiByteToWideChar(unsigned codePage, std::string_view bytes);

// UTF-16 code units to bytes in the given code page. An unknown code page gives an empty result.
std::string WideCharToMultiByte(unsigned codePage, std::u16string_view units);

// Convenience conversions used at the edges (Qt, the file system, the network).
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// Whole-buffer conversion between named character sets ("GBK", "UTF-8", ...) over iconv. Any failure
// (unknown set, a character that does not convert, an incomplete sequence) gives empty bytes.
std::string ConvertCharset(std::string_view bytes, const char* fromCharset, const char* toCharset);

// What a character is, for every walk over GBK bytes (list files, file names, paths, text search and split):
// a byte of 0x81 to 0xFE starts a double-byte character and takes the byte after it along, whatever it is;
// every other byte is a character of its own, 0x80 (the euro sign) and 0xFF included. So a second byte
// such as "\" or "|" never counts as a character of its own, and a lone 0x80 never swallows a line end.
inline bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// True when the byte can be the second byte of a double-byte GBK character (0x40 to 0xFE, not 0x7F).
inline bool IsGbkTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Length in bytes of the GBK character that starts at text[i]: 2 for a lead byte that has a byte after it,
// else 1 (a lead byte at the very end is a character cut in half and counts alone).
inline std::size_t GbkCharLength(std::string_view text, std::size_t i) {
    return (IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

}  // namespace codepage
