#include "services/music/song_data.h"

#include "platform/codepage/gbk_text.h"
#include "services/text/code_page_helpers.h"
#include "services/text/text_helpers.h"
#include "services/web/script_unescape.h"

namespace {

// The right single quotation mark: it stands in for "'" while the text is a script's string literal.
constexpr char kQuoteStandIn[] = "’";
// CR LF pairs hold this text while escapes are resolved, and become CR LF again at the end.
constexpr char kLineBreakStandIn[] = "{$}";

// The one UTF-16 code unit of a value (its low 16 bits, the rest as further units) as a GBK text.
std::string CodeUnitText(std::int64_t value) {
    // All eight bytes of the value go out low byte first, as four UTF-16 units. For example, 0x41
    // gives 41 00 and then zeros, so the zero unit ends the text after one character.
    std::string bytes(8, '\0');
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return Utf16BytesToGbk(bytes);
}

// The value of the leading decimal digits of a text (0 when it does not start with one).
std::uint64_t LeadingNumber(std::string_view text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Only the test against 0 uses this value, so wrapping on very long digit runs does no
        // harm.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

void StoreField(std::vector<std::string>& fields, std::size_t index, const std::string& value) {
    // Slots 0 and 5 are the ones written, so ten slots always cover the index.
    if (fields.size() < 10)
        fields.resize(10);
    fields[index] = value;
}

}  // namespace

std::int64_t HexToInt(std::string_view text) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::uint64_t value = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        const std::size_t at = kDigits.find(c);
        // A non-digit adds -2, so "1G" gives 1*16 - 2 = 14.
        const std::int64_t digit = at == std::string_view::npos ? -2 : static_cast<std::int64_t>(at);
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return static_cast<std::int64_t>(value);
}

std::string DecodePercentUEscapes(std::string_view text) {
    std::string out;
    const std::size_t n = text.size();
    std::size_t i = 0;  // 0-based: position i + 1
    while (i < n) {
        const std::size_t position = i + 1;
        // position + 5 <= n is the same as i + 6 <= n, so all four digits after "%u" exist.
        if (text[i] == '%' && i + 1 < n && text[i + 1] == 'u' && position + 5 <= n) {
            const std::string_view digits = text.substr(i + 2, 4);
            // Only decimal digits are read here. "%u00E9" reads as 0, so it keeps its "%" and the
            // rest is copied byte by byte.
            if (LeadingNumber(digits) != 0) {
                out += CodeUnitText(HexToInt(digits));
                i += 6;
            } else {
                out.push_back('%');
                i += 1;
            }
            continue;
        }
        // The two bytes after "%" are taken whatever they are; non-hex bytes add -2 each.
        if (text[i] == '%' && position + 2 <= n) {
            out += CodeUnitText(HexToInt(text.substr(i + 1, 2)));
            i += 3;
            continue;
        }
        out.push_back(text[i]);
        i += 1;
    }
    return out;
}

std::string UnescapeJsonText(std::string_view text) {
    // A lone CR left at the very start is dropped.
    std::string prepared = gbk::Replace(text, "\r\n", kLineBreakStandIn);
    if (!prepared.empty() && prepared.front() == '\r')
        prepared.erase(0, 1);
    if (gbk::Find(prepared, "\\u") != -1)
        prepared = gbk::Replace(prepared, "\\u", "%u");
    // A right single quotation mark already in the answer also comes back as "'" later.
    prepared = gbk::Replace(prepared, "'", kQuoteStandIn);
    std::string result = ScriptUnescape(prepared);
    // An answer that truly unescapes to "" also goes through the fallback.
    if (result.empty())
        result = DecodePercentUEscapes(prepared);
    result = gbk::Replace(result, kQuoteStandIn, "'");
    return gbk::Replace(result, kLineBreakStandIn, "\r\n");
}

std::string ExtractLyricsField(std::string_view text, std::vector<std::string>& songDataFields) {
    // The field starts at the first marker and ends at the first "," after it. When a marker is
    // missing, "" is still stored.
    std::string field = ExtractBetweenRegex(text, "lyrics\":\"", "\",\"");
    StoreField(songDataFields, 5, field);
    return field;
}

std::string ExtractImgField(std::string_view text, std::vector<std::string>& songDataFields) {
    std::string field = ExtractBetweenRegex(text, "img\":\"", "\",\"");
    StoreField(songDataFields, 0, field);
    return field;
}
