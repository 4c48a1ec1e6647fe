/*
 * Converts between GBK texts and little-endian UTF-16 byte strings through the platform's
 * code-page calls. UnitsToBytes and BytesToUnits pack and unpack code units. WithTerminator cuts a
 * text at its first zero and appends one zero for calls that take C strings. A zero unit ends
 * every GBK result, because each result is cut at the first zero byte.
 */
#include "services/text/code_page_helpers.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"

#include <algorithm>

namespace {

// Low byte first: unit 0x1234 becomes bytes 34 12.
std::string UnitsToBytes(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// The code units of UTF-16 bytes; an odd last byte is ignored.
std::u16string BytesToUnits(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // With i + 1 < size, five bytes give two units and the fifth byte is skipped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
}

// The text with its terminating zero, as the platform's conversions take a C string.
std::string WithTerminator(std::string_view text) {
    // For example, "ab\0cd" becomes "ab\0".
    return gbk::CutAtZero(text) + '\0';
}

}  // namespace

std::string Utf16BytesToGbk(std::string_view utf16Bytes) {
    // The platform asks for composite checking here; combining sequences are not precomposed on this side.
    return gbk::CutAtZero(codepage::WideCharToMultiByte(codepage::kGbk, BytesToUnits(utf16Bytes)));
}

std::string GbkToUtf16Bytes(std::string_view text, bool dropTerminator) {
    // This check stops "" from turning into a lone zero unit.
    if (gbk::CutAtZero(text).empty())
        return {};
    std::string bytes = UnitsToBytes(codepage::MultiByteToWideChar(codepage::kGbk, WithTerminator(text)));
    // The last two bytes are the zero unit that WithTerminator added.
    if (dropTerminator && bytes.size() >= 2)
        bytes.resize(bytes.size() - 2);
    return bytes;
}

std::string MultiByteToUtf16(std::string_view text, int codePage) {
    if (codePage < 0)
        return {};
    return UnitsToBytes(codepage::MultiByteToWideChar(static_cast<unsigned>(codePage), WithTerminator(text)));
}

std::string Utf16ToMultiByte(std::string_view utf16Bytes, int codePage) {
    if (codePage < 0)
        return {};
    std::u16string units = BytesToUnits(utf16Bytes);
    // When there is no zero unit, find returns npos, and min keeps every unit.
    units.resize(std::min(units.size(), units.find(u'\0')));
    return codepage::WideCharToMultiByte(static_cast<unsigned>(codePage), units);
}

std::string Utf8ToGbk(std::string_view text) {
    // The zero unit from the first step ends the text in the second step.
    return Utf16ToMultiByte(MultiByteToUtf16(text, codepage::kUtf8), codepage::kGbk);
}

std::string Utf8BytesToGbkText(std::string_view bytes) {
    // The bytes go in without a terminator, so any zero bytes inside them are converted as well.
    if (bytes.empty())
        return {};
    return gbk::CutAtZero(
        codepage::WideCharToMultiByte(codepage::kGbk, codepage::MultiByteToWideChar(codepage::kUtf8, bytes)));
}
