/*
 * Compile rewrites the scripting engine's pattern into Boost's spelling and keeps the compiled
 * wregex behind a pointer. Execute widens the UTF-16 subject to wchar_t and searches it
 * repeatedly, recording every position in code units. Replace calls Execute and expands the
 * engine's "$" forms itself instead of using Boost's format syntax. A failed Compile leaves
 * compiled_ null, and every method then gives an empty or unchanged result.
 */
#include "platform/regex/script_regexp.h"

#include <boost/regex.hpp>

namespace regexp {

struct ScriptRegExp::Compiled {
    boost::wregex re;
};

namespace {

// Each code unit becomes exactly one wchar_t, so an index into the wide text equals the code-unit
// position; surrogate halves stay two separate units.
std::wstring Widen(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}

bool IsHex(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The scripting engine's pattern in Boost's spelling: "\uHHHH" becomes "\x{HHHH}"; "$" outside a class
// becomes an end-of-text assertion unless multi-line (Boost's "$" also matches before a final line break).
std::wstring Translate(std::u16string_view p, bool multiline) {
    std::wstring out;
    bool inClass = false;
    // An escape is copied as a pair, so an escaped "[", "]" or "$" never changes the class state
    // and is never translated.
    for (std::size_t i = 0; i < p.size(); ++i) {
        char16_t c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            char16_t n = p[i + 1];
            if (n == 'u' && i + 5 < p.size() && IsHex(p[i + 2]) && IsHex(p[i + 3]) && IsHex(p[i + 4]) &&
                IsHex(p[i + 5])) {
                out += L"\\x{";
                out.append(p.begin() + i + 2, p.begin() + i + 6);
                out += L'}';
                i += 5;
                continue;
            }
            out += L'\\';
            out += static_cast<wchar_t>(n);
            ++i;
            continue;
        }
        // Inside a class, "[" and "$" are literal and reach the plain copy below; only "]" ends
        // the class.
        if (inClass) {
            if (c == ']')
                inClass = false;
        } else if (c == '[') {
            inClass = true;
            out += L'[';
            // A "]" right after "[" or "[^" is literal in Boost, but closes an empty class in the engine.
            if (i + 1 < p.size() && p[i + 1] == '^') {
                out += L'^';
                ++i;
            }
            // Example: "[^]x" first emits "[^", removes those 2 characters, writes "[\s\S]", then
            // continues with "x". For "[]", only the "[" is removed and "(?!)" is written, which
            // fails at every position.
            if (i + 1 < p.size() && p[i + 1] == ']') {
                // "[]" never matches and "[^]" matches anything.
                bool negated = out.back() == L'^';
                out.resize(out.size() - (negated ? 2 : 1));
                out += negated ? L"[\\s\\S]" : L"(?!)";
                inClass = false;
                ++i;
            }
            continue;
        } else if (c == '$' && !multiline) {
            // The lookahead succeeds only where no character follows, so a line break before the
            // end cannot satisfy it.
            out += L"(?![\\s\\S])";
            continue;
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

}  // namespace

ScriptRegExp::ScriptRegExp() = default;
ScriptRegExp::~ScriptRegExp() = default;
ScriptRegExp::ScriptRegExp(ScriptRegExp&&) noexcept = default;
ScriptRegExp& ScriptRegExp::operator=(ScriptRegExp&&) noexcept = default;

// The pattern and options are stored even when compiling fails, so Pattern() reports the last
// attempt. compiled_ is cleared first, so a failed recompile leaves the object invalid instead of
// keeping the old regex.
bool ScriptRegExp::Compile(std::u16string_view pattern, Options options) {
    pattern_ = std::u16string(pattern);
    options_ = options;
    compiled_.reset();
    // no_mod_s, and no_mod_m outside multi-line mode, switch off Boost's defaults that let "."
    // match a line break and let "^" and "$" match at embedded line breaks.
    auto flags = boost::regex_constants::ECMAScript | boost::regex_constants::no_mod_s;
    if (options.ignoreCase)
        flags |= boost::regex_constants::icase;
    if (!options.multiline)
        flags |= boost::regex_constants::no_mod_m;
    try {
        auto c = std::make_unique<Compiled>();
        c->re.assign(Translate(pattern, options.multiline), flags);
        // compiled_ is set only after assign has succeeded; a malformed pattern throws from assign
        // and is reported as false.
        compiled_ = std::move(c);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool ScriptRegExp::Valid() const {
    return compiled_ != nullptr;
}

std::size_t ScriptRegExp::GroupCount() const {
    return compiled_ ? compiled_->re.mark_count() : 0;
}

std::vector<Match> ScriptRegExp::Execute(std::u16string_view subject) const {
    std::vector<Match> matches;
    if (!compiled_)
        return matches;
    const std::wstring text = Widen(subject);
    const auto begin = text.begin();
    std::size_t from = 0;
    // Using "<=" lets an empty match at the very end be found. Example: with "a*" on "aa", the
    // first match is at 0 with length 2; the next is empty at 2, which moves from to 3 and ends
    // the loop.
    while (from <= text.size()) {
        boost::wsmatch m;
        auto flags = boost::match_default | boost::match_not_dot_newline;
        // Each search runs over the same full text, so positions count from its start;
        // match_prev_avail lets "^" and "\b" see the preceding character instead of treating the
        // restart as the start of the text.
        if (from > 0)
            flags |= boost::match_prev_avail;
        bool found = false;
        try {
            found = boost::regex_search(begin + static_cast<std::ptrdiff_t>(from), text.end(), m,
                                        compiled_->re, flags);
        } catch (const std::exception&) {
            found = false;  // too complex for the matcher: no match, as the engine reports nothing either
        }
        if (!found)
            break;
        Match match;
        match.position = static_cast<std::size_t>(m[0].first - begin);
        match.length = static_cast<std::size_t>(m[0].second - m[0].first);
        // m[0] is the whole match, so groups start at 1; an unmatched group keeps position and
        // length zero.
        for (std::size_t g = 1; g < m.size(); ++g) {
            Group group;
            group.matched = m[g].matched;
            if (group.matched) {
                group.position = static_cast<std::size_t>(m[g].first - begin);
                group.length = static_cast<std::size_t>(m[g].second - m[g].first);
            }
            match.groups.push_back(group);
        }
        matches.push_back(match);
        if (!options_.global)
            break;
        from = match.position + (match.length == 0 ? 1 : match.length);
    }
    return matches;
}

// Text between matches is copied from the subject, and copied tracks the end of the previous
// match. Without the global option, Execute returns at most one match, so only the first match is
// replaced.
std::u16string ScriptRegExp::Replace(std::u16string_view subject, std::u16string_view replacement) const {
    if (!compiled_)
        return std::u16string(subject);
    const std::vector<Match> matches = Execute(subject);
    std::u16string out;
    std::size_t copied = 0;
    for (const Match& m : matches) {
        out.append(subject.substr(copied, m.position - copied));
        const std::size_t groups = m.groups.size();
        auto group = [&](std::size_t n) -> std::u16string_view {
            const Group& g = m.groups[n - 1];
            return g.matched ? subject.substr(g.position, g.length) : std::u16string_view();
        };
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            char16_t c = replacement[i];
            // A "$" that ends the replacement is copied literally.
            if (c != '$' || i + 1 >= replacement.size()) {
                out.push_back(c);
                continue;
            }
            char16_t n = replacement[i + 1];
            if (n == '$') {
                out.push_back('$');
                ++i;
            } else if (n == '&') {
                out.append(subject.substr(m.position, m.length));
                ++i;
            } else if (n == '`') {
                out.append(subject.substr(0, m.position));
                ++i;
            } else if (n == '\'') {
                out.append(subject.substr(m.position + m.length));
                ++i;
            } else if (n >= '0' && n <= '9') {
                std::size_t one = n - '0';
                bool twoDigits =
                    i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9';
                std::size_t two = twoDigits ? one * 10 + (replacement[i + 2] - '0') : 0;
                if (twoDigits && two >= 1 && two <= groups) {
                    out.append(group(two));
                    i += 2;
                } else if (one >= 1 && one <= groups) {
                    out.append(group(one));
                    ++i;
                } else {
                    out.push_back('$');
                }
            } else {
                // For any other character after "$", the "$" is kept and that character is copied
                // on the next pass.
                out.push_back('$');
            }
        }
        copied = m.position + m.length;
    }
    out.append(subject.substr(copied));
    return out;
}

}  // namespace regexp
