#pragma once
// Conversions between the program's GBK texts and the encodings its peers speak (UTF-8, UTF-16), shaped like
// the platform's MultiByteToWideChar / WideCharToMultiByte. A "text" ends at its first zero byte; "bytes"
// keep their own length and may hold zero bytes. UTF-16 bytes are little-endian 16-bit code units.
// Nothing fails loudly: characters without a form in the target become "?" (GBK) or U+FFFD, and an unknown
// code page gives an empty result.
#include <string>
#include <string_view>

// UTF-16 bytes to a GBK text; an odd last byte is ignored and a zero unit ends the text.
std::string Utf16BytesToGbk(std::string_view utf16Bytes);

// A GBK text to UTF-16 bytes followed by one zero unit (dropped when dropTerminator); "" gives no bytes.
std::string GbkToUtf16Bytes(std::string_view text, bool dropTerminator = false);

// A text in the given code page (936, 65001 or 0) to UTF-16 bytes that end with a zero unit.
std::string MultiByteToUtf16(std::string_view text, int codePage = 65001);

// UTF-16 bytes, up to the first zero unit, to a text in the given code page (0 is GBK here).
std::string Utf16ToMultiByte(std::string_view utf16Bytes, int codePage = 0);

// A text whose bytes are UTF-8 to GBK.
std::string Utf8ToGbk(std::string_view text);

// UTF-8 bytes (exactly these, zero bytes included) to a GBK text that ends at the first zero.
std::string Utf8BytesToGbkText(std::string_view bytes);
