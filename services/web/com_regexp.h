#pragma once
// The regular-expression object of the scripting component: compile a pattern with its options, run it on a
// subject, then read the matches, their sub-matches and positions, or replace the matches. Texts are GBK;
// the matching runs on their UTF-16 form, so an ASCII pattern character never matches the second byte of a
// double-byte character. Match and sub-match numbers are 1-based. Every failure is silent: an empty text,
// 0 or false.
#include <memory>
#include <string>
#include <vector>

namespace regexp {
class ScriptRegExp;
struct Match;
}  // namespace regexp

// Start and stop of the component system for the calling thread. Nothing needs starting here; the pair is
// kept so that every object balances its start as its callers expect.
void ComInit();
void ComUninit();

class ComRegExp {
  public:
    ComRegExp();   // the start-up step: ComInit
    ~ComRegExp();  // Dispose: ReleaseCom
    // A copy (Clone) shares the compiled pattern and the matches, holds its own subject and runs the
    // start-up.
    ComRegExp(const ComRegExp& other);
    ComRegExp& operator=(const ComRegExp&) = delete;
    ComRegExp Clone() const { return ComRegExp(*this); }

    // Case is ignored unless caseSensitive; multiLine and global default to true; with quoteMarker every
    // "#引号" in the pattern stands for a double quote. True when the run produced a (possibly empty) match
    // collection; false for a pattern that does not compile.
    bool CompileAndExecute(const std::string& pattern, const std::string& subject, bool caseSensitive = false,
                           bool multiLine = true, bool global = true, bool quoteMarker = false);
    void Reserved() {}
    std::string GetPattern() const;
    // The last subject with its matches replaced ("$1", "$&" and the like name parts of the match).
    std::string Replace(const std::string& replacement = "") const;
    int MatchCount() const;
    // position, when given, receives the 0-based byte position in the subject, or -2.
    std::string GetMatch(int matchNumber, int* position = nullptr) const;
    std::string GetSubMatch(int matchNumber, int subMatchNumber, int* position = nullptr) const;
    // The number of sub-matches of the first match.
    int SubMatchCount() const;
    void ReleaseCom();

  private:
    std::string Piece(std::size_t unitPosition, std::size_t unitLength) const;

    std::shared_ptr<regexp::ScriptRegExp> component_;
    std::shared_ptr<const std::vector<regexp::Match>> matches_;
    std::string subject_;
    std::u16string wideSubject_;
    std::vector<std::size_t> byteOffsets_;  // byte position of every code unit, and the length at the end
    bool released_ = false;
};
