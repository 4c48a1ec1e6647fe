/*
 * Adapts the UTF-16 script regular expression to GBK texts. CompileAndExecute cuts the pattern and
 * the subject at their first zero, widens the subject once into units plus a table of each unit's
 * starting byte, and stores the compiled component and its match list. Every getter afterwards
 * reads only that stored state: it cuts pieces from the wide subject and turns them back into GBK,
 * and it turns unit positions into byte positions through the table. Before the first run and
 * after ReleaseCom, the getters give empty texts, 0 and -2.
 */
#include "services/web/com_regexp.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/regex/script_regexp.h"

namespace {

// The UTF-16 form of a GBK text, with the byte position where each code unit's character begins.
void Widen(const std::string& text, std::u16string& units, std::vector<std::size_t>& offsets) {
    units.clear();
    offsets.clear();
    // Converts one GBK character at a time, two bytes only when a lead byte has a valid trail byte
    // after it, so every unit produced is tagged with the first byte of its character. Example:
    // "a" followed by one double-byte character gives two units with offsets 0 and 1.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = codepage::IsGbkLeadByte(b) && i + 1 < text.size() &&
                                           codepage::IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))
                                       ? 2
                                       : 1;
        for (char16_t u :
             codepage::MultiByteToWideChar(codepage::kGbk, std::string_view(text).substr(i, length))) {
            units.push_back(u);
            offsets.push_back(i);
        }
        i += length;
    }
    // The closing entry (3 in the example above) lets a position just past the last unit map to
    // the byte length, so the table has one entry more than there are units.
    offsets.push_back(text.size());
}

// Both conversions stop at the first zero byte or unit, so a zero inside a pattern, a replacement
// or a converted piece ends that text there.
std::u16string ToWide(const std::string& text) {
    return codepage::MultiByteToWideChar(codepage::kGbk, gbk::CutAtZero(text));
}

std::string ToGbk(std::u16string_view units) {
    return gbk::CutAtZero(codepage::WideCharToMultiByte(codepage::kGbk, units));
}

}  // namespace

void ComInit() {}
void ComUninit() {}

ComRegExp::ComRegExp() {
    ComInit();
}

// The shared pointers are copied, so the copy and the original read one compiled pattern and one
// match list. released_ is not copied and starts false, so the copy releases on its own and
// balances its own ComInit.
ComRegExp::ComRegExp(const ComRegExp& other)
    : component_(other.component_),
      matches_(other.matches_),
      subject_(other.subject_),
      wideSubject_(other.wideSubject_),
      byteOffsets_(other.byteOffsets_) {
    ComInit();
}

ComRegExp::~ComRegExp() {
    ReleaseCom();
}

void ComRegExp::ReleaseCom() {
    // released_ makes the body run once per object, whether ReleaseCom is called directly, by the
    // destructor or both, so ComUninit stays paired with the constructor's single ComInit.
    if (released_)
        return;
    released_ = true;
    component_.reset();
    matches_.reset();
    subject_.clear();
    wideSubject_.clear();
    byteOffsets_.clear();
    ComUninit();
}

bool ComRegExp::CompileAndExecute(const std::string& pattern, const std::string& subject, bool caseSensitive,
                                  bool multiLine, bool global, bool quoteMarker) {
    // Clearing both first means a pattern that does not compile leaves no match list from an
    // earlier run, and MatchCount then gives 0.
    component_.reset();
    matches_.reset();
    std::string text = gbk::CutAtZero(pattern);
    if (quoteMarker)
        text = gbk::Replace(text, "#引号", "\"");
    auto component = std::make_shared<regexp::ScriptRegExp>();
    const bool compiled = component->Compile(
        ToWide(text),
        regexp::Options{.ignoreCase = !caseSensitive, .multiline = multiLine, .global = global});
    component_ = component;
    subject_ = gbk::CutAtZero(subject);
    Widen(subject_, wideSubject_, byteOffsets_);
    if (!compiled)
        return false;
    matches_ = std::make_shared<const std::vector<regexp::Match>>(component->Execute(wideSubject_));
    return true;
}

std::string ComRegExp::GetPattern() const {
    return component_ ? ToGbk(component_->Pattern()) : std::string();
}

std::string ComRegExp::Replace(const std::string& replacement) const {
    if (!component_ || !component_->Valid())
        return {};
    return ToGbk(component_->Replace(wideSubject_, ToWide(replacement)));
}

int ComRegExp::MatchCount() const {
    return matches_ ? static_cast<int>(matches_->size()) : 0;
}

std::string ComRegExp::Piece(std::size_t unitPosition, std::size_t unitLength) const {
    return ToGbk(std::u16string_view(wideSubject_).substr(unitPosition, unitLength));
}

std::string ComRegExp::GetMatch(int matchNumber, int* position) const {
    // Numbers are checked against the stored list: 0, negatives and numbers past MatchCount give
    // "" and -2.
    if (!matches_ || matchNumber < 1 || matchNumber > MatchCount()) {
        if (position)
            *position = -2;
        return {};
    }
    const regexp::Match& m = (*matches_)[matchNumber - 1];
    // The position comes through the table. In a subject made of one double-byte character
    // followed by "a", a match of "a" starts at unit 1 and so at byte 2.
    if (position)
        *position = static_cast<int>(byteOffsets_[m.position]);
    return Piece(m.position, m.length);
}

std::string ComRegExp::GetSubMatch(int matchNumber, int subMatchNumber, int* position) const {
    // Setting -2 before any check makes every early return report -2, an unmatched group included.
    // A group that matched an empty text still gets its real position, which tells the two cases
    // apart.
    if (position)
        *position = -2;
    if (!matches_ || matchNumber < 1 || matchNumber > MatchCount())
        return {};
    const regexp::Match& m = (*matches_)[matchNumber - 1];
    if (subMatchNumber < 1 || subMatchNumber > static_cast<int>(m.groups.size()))
        return {};
    const regexp::Group& g = m.groups[subMatchNumber - 1];
    if (!g.matched)
        return {};
    if (position)
        *position = static_cast<int>(byteOffsets_[g.position]);
    return Piece(g.position, g.length);
}

int ComRegExp::SubMatchCount() const {
    if (!matches_ || matches_->empty())
        return 0;
    return static_cast<int>(matches_->front().groups.size());
}
