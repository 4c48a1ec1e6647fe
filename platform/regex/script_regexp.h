#pragma once
// The scripting engine's regular expressions, over Boost.Regex, on UTF-16 text (one code unit per
// character, as the scripting engine counts). What the engine does and Boost does not do by itself:
//  - "." never matches a line break; "^" and "$" match inside the text only in multi-line mode, and "$"
//    without it matches only at the very end;
//  - "\uHHHH" in a pattern is a code unit;
//  - a global search that finds an empty match goes on one unit further;
//  - a replacement understands $1..$99, $&, $`, $' and $$ and nothing else.
// Letter case is ignored for ASCII letters only.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace regexp {

struct Options {
    bool ignoreCase = false;
    bool multiline = false;
    bool global = false;
};

struct Group {
    bool matched = false;
    std::size_t position = 0;  // in code units
    std::size_t length = 0;
};

struct Match {
    std::size_t position = 0;  // in code units
    std::size_t length = 0;
    std::vector<Group> groups;  // sub-matches 1..n
};

class ScriptRegExp {
  public:
    ScriptRegExp();
    ~ScriptRegExp();
    ScriptRegExp(ScriptRegExp&&) noexcept;
    ScriptRegExp& operator=(ScriptRegExp&&) noexcept;

    // False when the pattern does not compile; the object then matches nothing.
    bool Compile(std::u16string_view pattern, Options options);
    bool Valid() const;
    const std::u16string& Pattern() const { return pattern_; }
    const Options& GetOptions() const { return options_; }
    std::size_t GroupCount() const;

    // Every match (only the first without the global option), in order. Empty for an invalid pattern.
    std::vector<Match> Execute(std::u16string_view subject) const;

    // The subject with the matches (every one, or the first without the global option) replaced.
    std::u16string Replace(std::u16string_view subject, std::u16string_view replacement) const;

  private:
    struct Compiled;
    std::u16string pattern_;
    Options options_;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace regexp
