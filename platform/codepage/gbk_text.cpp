#include "platform/codepage/gbk_text.h"

#include <algorithm>

#include "platform/codepage/codepage.h"

namespace gbk {
namespace {

unsigned char AsciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// True when `needle` occurs in `text` at byte offset `at`, a character boundary, and ends on one too: a
// needle that ends in a lead byte never matches the first half of a character. Under ignoreCase only bytes
// that are single-byte characters of the text fold; the needle is walked in step with the text.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
    if (text.size() - at < needle.size())
        return false;
    if (!ignoreCase && text.compare(at, needle.size(), needle) != 0)
        return false;
    std::size_t k = 0;
    while (k < needle.size()) {
        std::size_t n = codepage::GbkCharLength(text, at + k);
        if (ignoreCase) {
            if (n == 1) {
                if (AsciiLower(text[at + k]) != AsciiLower(needle[k]))
                    return false;
            } else if (text.compare(at + k, std::min(n, needle.size() - k), needle, k, n) != 0) {
                return false;  // double-byte characters compare exactly, as far as the needle reaches
            }
        }
        k += n;
    }
    return k == needle.size();
}

// Byte offset of the first match at or after character boundary `from`, or npos.
std::size_t FindFrom(std::string_view text, std::string_view needle, std::size_t from, bool ignoreCase) {
    for (std::size_t i = from; i < text.size(); i += codepage::GbkCharLength(text, i)) {
        if (MatchesAt(text, i, needle, ignoreCase))
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

int Find(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    if (start < 1)
        start = 1;
    if (static_cast<std::size_t>(start) > text.size())
        return -1;
    // The walk starts at the given byte, as the runtime's does.
    std::size_t from = static_cast<std::size_t>(start) - 1;
    if (needle.empty())
        return 1;
    std::size_t at = FindFrom(text, needle, from, ignoreCase);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && MatchesAt(a, 0, b, true);
}

std::string Replace(std::string_view text, std::string_view needle, std::string_view replacement,
                    bool firstOnly) {
    if (needle.empty())
        return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (MatchesAt(text, i, needle, false)) {
            out.append(replacement);
            i += needle.size();
            if (firstOnly)
                break;
            continue;
        }
        std::size_t n = codepage::GbkCharLength(text, i);
        out.append(text.substr(i, n));
        i += n;
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (MatchesAt(text, i, separator, false)) {
            pieces.emplace_back(text.substr(pieceStart, i - pieceStart));
            i += separator.size();
            pieceStart = i;
            continue;
        }
        i += codepage::GbkCharLength(text, i);
    }
    if (pieceStart < text.size())
        pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

std::string CutAtZero(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace gbk
