#pragma once
// Cutting fields out of GBK texts and the percent forms of the music service. Positions are 1-based bytes
// on GBK character boundaries (see platform/codepage/gbk_text.h); a text ends at its first zero byte.
// Nothing fails loudly: a marker that is missing gives the empty text.
#include <string>
#include <string_view>

// The text after the first occurrence of startMarker (searched from startPosition; below 1 means 1) up to
// the next occurrence of endMarker, or "" when either is missing. "#引号" inside a marker stands for a double
// quote. With ignoreCase, ASCII letters match either case.
std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        int startPosition = 1, bool ignoreCase = false);

// Percent escapes to bytes: "%" takes the next two characters as hexadecimal digits (either case; a missing
// one counts 0, any other character -2), the byte is (16 * first + second) mod 256 and a zero byte adds
// nothing. Every other byte passes unchanged. With utf8, the result then goes from UTF-8 to GBK.
std::string PercentDecode(std::string_view text, bool utf8 = false);

// A GBK keyword as the percent-encoded UTF-8 value of a URL query: every byte, letters and digits included,
// as "%XX". "" when the keyword is empty or is not valid GBK.
std::string UrlEncodeKeywordUtf8(std::string_view keyword);

// The text before the first occurrence of separator, or "" when there is none.
std::string TextBeforeSeparator(std::string_view text, std::string_view separator);

// The text after the first occurrence of separator, up to the end of the text (or to an earlier "特征码" that
// the text holds), or "" when there is no separator.
std::string TextAfterSeparator(std::string_view text, std::string_view separator);

// The text between the first occurrence of left that some right follows and the first right after it, across
// line breaks; "" when there is no such pair. Markers compare byte by byte and literally: a marker taken from
// data (a singer's name with "." or "(") means just its own bytes. A marker matches whole characters only, as
// gbk::Find does: never from the second byte of a double-byte character. One pass over the text, whatever it
// holds.
std::string ExtractBetweenRegex(std::string_view text, std::string_view left, std::string_view right);
