#pragma once
// The song-data answer of the music service: compact JSON whose non-ASCII characters come as "\u" escapes,
// with the lyrics as one escaped field. Unescaping turns it into a GBK text (the script step, then the
// fallback decoder where the script step fails), and the two fields the player uses are cut out of it.
// Texts are GBK.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The whole answer unescaped: CR LF pairs survive as they are, "\u" escapes and percent escapes become their
// characters, and the string escapes of the answer ("\/", "\"", "\r\n" inside the lyrics) are resolved. When
// the script step cannot read the text, only the percent escapes are resolved (DecodePercentUEscapes).
std::string UnescapeJsonText(std::string_view text);

// The fallback decoder: "%uXXXX" whose leading decimal digits read as a number other than 0 becomes that one
// UTF-16 code unit, "%XX" the code unit XX (a zero unit adds nothing); any other "%" and every other byte
// stays as it is.
std::string DecodePercentUEscapes(std::string_view text);

// The text read as hexadecimal, letters of either case; a character that is not a hexadecimal digit counts
// -2. "" gives 0. The value wraps at 64 bits.
std::int64_t HexToInt(std::string_view text);

// The lyrics field (between `lyrics":"` and `","`) of an unescaped answer; also stored as field 6.
std::string ExtractLyricsField(std::string_view text, std::vector<std::string>& songDataFields);
// The artist picture field (between `img":"` and `","`) of an unescaped answer; also stored as field 1.
std::string ExtractImgField(std::string_view text, std::vector<std::string>& songDataFields);
