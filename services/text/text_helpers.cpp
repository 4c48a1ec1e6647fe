#include "services/text/text_helpers.h"

#include <boost/regex.hpp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "services/text/code_page_helpers.h"

namespace {

constexpr std::string_view kQuoteWord = "#引号";
constexpr std::string_view kEndWord = "特征码";

// The marker as a pattern that matches exactly its bytes. Markers partly come from the network (a singer's
// name), so none of their bytes may act as a pattern operator; GBK second bytes such as "\" or "|" included.
std::string Literal(std::string_view marker) {
    std::string out;
    out.reserve(marker.size() * 2);
    for (char c : marker) {
        if (std::string_view("\\^$.|?*+()[]{}#-").find(c) != std::string_view::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The first submatch of the first match of the pattern in the text, "" without a match. "." also matches line
// breaks. A pattern that fails (to compile or to run) gives "".
std::string FirstGroup(const std::string& text, const std::string& pattern) {
    try {
        boost::regex re(pattern, boost::regex::perl | boost::regex::mod_s);
        boost::smatch match;
        if (!boost::regex_search(text, match, re))
            return {};
        return match[1].str();
    } catch (...) {
        return {};
    }
}

// A walk over the characters of a text from a character start on, asked about positions that only grow.
struct CharacterWalk {
    std::string_view text;
    std::size_t at;
    // True when a character starts at `position` (the end of the text counts).
    [[gnu::noinline]] bool StartsAt(std::size_t position) {
        while (at < position) {
            // Eight bytes below 0x80 are eight characters of their own.
            std::uint64_t eight;
            if (position - at >= 8 &&
                (std::memcpy(&eight, text.data() + at, 8), eight & 0x8080808080808080u) == 0) {
                at += 8;
                continue;
            }
            at += codepage::GbkCharLength(text, at);
        }
        return at == position;
    }
};

// The first position at or after `from` (where a character starts) at which the needle's bytes stand in the
// text as whole characters, npos when nowhere: a match begins where a character begins and ends where one
// ends, as gbk::Find matches, so a marker never matches from the second byte of a character. One pass over
// the text whatever the needle (Knuth-Morris-Pratt): a marker made of data may be long and repetitive, and an
// answer may be megabytes long.
std::size_t FindCharacters(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size())
        return std::string_view::npos;
    if (needle.empty())
        return from;
    // For each prefix of the needle, the longest proper prefix that is also its suffix.
    std::vector<std::size_t> border(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = border[k - 1];
        if (needle[i] == needle[k])
            ++k;
        border[i] = k;
    }
    // Two character walks check where a match begins and where it ends. Both positions only grow from one
    // match to the next, so each walk crosses the text at most once.
    CharacterWalk begins{text, from}, ends{text, from};
    for (std::size_t i = from, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != needle[k])
            k = border[k - 1];
        if (text[i] == needle[k])
            ++k;
        if (k == needle.size()) {
            const std::size_t at = i + 1 - k;
            if (begins.StartsAt(at) && ends.StartsAt(i + 1))
                return at;
            k = border[k - 1];
        }
    }
    return std::string_view::npos;
}

int HexDigitValue(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -2;
}

}  // namespace

std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        int startPosition, bool ignoreCase) {
    const std::string body = gbk::CutAtZero(text);
    const std::string start = gbk::Replace(gbk::CutAtZero(startMarker), kQuoteWord, "\"");
    const std::string end = gbk::Replace(gbk::CutAtZero(endMarker), kQuoteWord, "\"");
    int found = gbk::Find(body, start, startPosition, ignoreCase);
    if (found == -1)
        return {};
    int fieldBegin = found + static_cast<int>(start.size());
    int fieldEnd = gbk::Find(body, end, fieldBegin, ignoreCase);
    if (fieldEnd == -1 || fieldEnd <= fieldBegin)
        return {};
    return body.substr(static_cast<std::size_t>(fieldBegin) - 1,
                       static_cast<std::size_t>(fieldEnd - fieldBegin));
}

std::string PercentDecode(std::string_view text, bool utf8) {
    const std::string in = gbk::CutAtZero(text);
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] == '%') {
            int value = (16 * HexDigitValue(in, i + 1) + HexDigitValue(in, i + 2)) % 256;
            if (value < 0)
                value += 256;
            if (value != 0)
                out.push_back(static_cast<char>(value));
            i += 3;
        } else {
            out.push_back(in[i]);
            ++i;
        }
    }
    return utf8 ? Utf8ToGbk(out) : out;
}

std::string UrlEncodeKeywordUtf8(std::string_view keyword) {
    // From code page 936 (GBK), the program's own text encoding: characters outside GB2312 (倫, 喆, 堃) are
    // common in singers' names and must not empty the keyword.
    const std::string utf8 = codepage::ConvertCharset(gbk::CutAtZero(keyword), "CP936", "UTF-8");
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (unsigned char b : utf8) {
        out.push_back('%');
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::string TextBeforeSeparator(std::string_view text, std::string_view separator) {
    return FirstGroup(gbk::CutAtZero(text), "(.*?)" + Literal(gbk::CutAtZero(separator)));
}

std::string TextAfterSeparator(std::string_view text, std::string_view separator) {
    return FirstGroup(gbk::CutAtZero(text) + std::string(kEndWord),
                      Literal(gbk::CutAtZero(separator)) + "(.*?)" + Literal(kEndWord));
}

std::string ExtractBetweenRegex(std::string_view text, std::string_view left, std::string_view right) {
    // What the lazy pattern left(.*?)right finds, in linear time: a later left never has a right after it
    // when the first one has none, so the match starts at the first left and ends at the first right after
    // it.
    text = text.substr(0, text.find('\0'));
    left = left.substr(0, left.find('\0'));
    right = right.substr(0, right.find('\0'));
    const std::size_t at = FindCharacters(text, left, 0);
    if (at == std::string_view::npos)
        return {};
    // The left marker ends where a character ends, so the search for the right one walks in step.
    const std::size_t begin = at + left.size();
    const std::size_t end = FindCharacters(text, right, begin);
    return end == std::string_view::npos ? std::string() : std::string(text.substr(begin, end - begin));
}
