/*
 * Computes the script's result in two passes over UTF-16 units. ParseLiteral resolves the
 * literal's backslash escapes or rejects the text, and Unescape then replaces the percent escapes.
 * ScriptUnescape converts the GBK text in and the result back out, cutting at the first zero both
 * ways, so an escape that yields code unit 0, such as "\0" or "%00", ends the result there.
 */
#include "services/web/script_unescape.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"

namespace {

int HexValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of `count` hexadecimal digits at units[at], or -1.
int HexRun(std::u16string_view units, std::size_t at, std::size_t count) {
    // Every digit must be present and hexadecimal, so four digits give at most 0xFFFF, which fits
    // a code unit. A run that would pass the end gives -1.
    if (at + count > units.size())
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        int digit = HexValue(units[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool IsLineTerminator(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// The string value of a single-quoted literal's body; false where the script would not compile (or where a
// quote would end the literal early).
bool ParseLiteral(std::u16string_view in, std::u16string& out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c == u'\'' || IsLineTerminator(c))
            return false;
        if (c != u'\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= in.size())
            return false;  // the backslash escapes the closing quote
        c = in[i];
        switch (c) {
            case u'b':
                out.push_back(u'\b');
                break;
            case u't':
                out.push_back(u'\t');
                break;
            case u'n':
                out.push_back(u'\n');
                break;
            case u'v':
                out.push_back(u'\v');
                break;
            case u'f':
                out.push_back(u'\f');
                break;
            case u'r':
                out.push_back(u'\r');
                break;
            // A backslash before CR LF continues the line over both units. Before a lone CR, LF,
            // U+2028 or U+2029 it drops just that one unit.
            case u'\r':
                if (i + 1 < in.size() && in[i + 1] == u'\n')
                    ++i;
                break;
            case u'\n':
            case 0x2028:
            case 0x2029:
                break;
            case u'x':
            case u'u': {
                const std::size_t digits = c == u'x' ? 2 : 4;
                const int value = HexRun(in, i + 1, digits);
                // Without a full run of digits, only the letter itself is kept and the characters
                // after it are read as plain ones. Example: "\xZ1" gives "xZ1".
                if (value < 0) {
                    out.push_back(c);
                } else {
                    out.push_back(static_cast<char16_t>(value));
                    i += digits;
                }
                break;
            }
            default:
                if (c >= u'0' && c <= u'7') {
                    // Legacy octal: up to three digits from 0-3, up to two from 4-7.
                    int value = c - u'0';
                    // A first digit of 0-3 takes up to two more digits and 4-7 up to one more, so
                    // the value stays at most 0377, which is 255. Example: "\101" gives 65, "A",
                    // while "\400" gives 32 followed by a plain "0".
                    const std::size_t most = c <= u'3' ? 2 : 1;
                    for (std::size_t k = 0;
                         k < most && i + 1 < in.size() && in[i + 1] >= u'0' && in[i + 1] <= u'7'; ++k)
                        value = value * 8 + (in[++i] - u'0');
                    out.push_back(static_cast<char16_t>(value));
                } else {
                    // Quote, backslash, "8", "9" and every other escaped unit stand for
                    // themselves.
                    out.push_back(c);
                }
        }
    }
    return true;
}

std::u16string Unescape(std::u16string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'%') {
            int value = -1;
            // "%u" with four hex digits is tried first and takes six units, so "%u4E2D" gives
            // U+4E2D. Otherwise two hex digits take three units ("%41" gives "A"). A "%" with
            // neither, as in "%u41", stays as it is.
            if (i + 1 < in.size() && in[i + 1] == u'u' && (value = HexRun(in, i + 2, 4)) >= 0) {
                out.push_back(static_cast<char16_t>(value));
                i += 5;
                continue;
            }
            if ((value = HexRun(in, i + 1, 2)) >= 0) {
                out.push_back(static_cast<char16_t>(value));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

}  // namespace

std::string ScriptUnescape(std::string_view text) {
    const std::u16string units = codepage::MultiByteToWideChar(codepage::kGbk, gbk::CutAtZero(text));
    std::u16string value;
    if (!ParseLiteral(units, value))
        return {};
    return gbk::CutAtZero(codepage::WideCharToMultiByte(codepage::kGbk, Unescape(value)));
}
