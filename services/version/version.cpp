#include "services/version/version.h"

#include <algorithm>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/net/calls.h"
#include "services/defaults/defaults.h"
#include "services/text/text_helpers.h"

namespace version {

namespace {

// The decimal number a version begins with (one or more digits, optionally "." and one or more digits) and
// what follows it. A text that does not begin with a digit has no number. A "." with no digit after it
// belongs to the number as an unwritten fraction ("1." is the number 1, written unfinished).
struct VersionParts {
    std::string_view integer;  // empty when the text has no number
    std::string_view fraction;
    bool bareDot = false;
    std::string_view rest;
};

// The end of the run of digits that starts at `from`.
std::size_t DigitsEnd(std::string_view text, std::size_t from) {
    return std::min(text.find_first_not_of("0123456789", from), text.size());
}

VersionParts SplitVersion(std::string_view text) {
    VersionParts parts;
    std::size_t numberEnd = DigitsEnd(text, 0);
    parts.integer = text.substr(0, numberEnd);
    if (numberEnd > 0 && numberEnd < text.size() && text[numberEnd] == '.') {
        const std::size_t fractionEnd = DigitsEnd(text, numberEnd + 1);
        parts.fraction = text.substr(numberEnd + 1, fractionEnd - numberEnd - 1);
        parts.bareDot = parts.fraction.empty();
        numberEnd = fractionEnd;
    }
    parts.rest = text.substr(numberEnd);
    return parts;
}

int Sign(int order) {
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// -1, 0 or 1 as a is smaller than, equal to or greater than b, both decimal numbers.
int CompareDecimals(std::string_view aInteger, std::string_view aFraction, std::string_view bInteger,
                    std::string_view bFraction) {
    const auto dropLeadingZeros = [](std::string_view digits) {
        const auto first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    const auto dropTrailingZeros = [](std::string_view digits) {
        const auto last = digits.find_last_not_of('0');
        return last == std::string_view::npos ? std::string_view() : digits.substr(0, last + 1);
    };
    aInteger = dropLeadingZeros(aInteger);
    bInteger = dropLeadingZeros(bInteger);
    if (aInteger.size() != bInteger.size()) {
        return aInteger.size() < bInteger.size() ? -1 : 1;
    }
    if (const int order = aInteger.compare(bInteger); order != 0) {
        return Sign(order);
    }
    // Fractions as decimal fractions: without trailing zeros, the digit texts order like their values.
    return Sign(dropTrailingZeros(aFraction).compare(dropTrailingZeros(bFraction)));
}

// One order over all texts. Two versions that begin with a number compare by its value, then by what follows
// it byte by byte; when both are the same, a number written with a bare "." comes just before the same number
// written whole, as its bytes do ("1." before "1.0"). Otherwise the texts compare byte by byte
// (std::string_view compares unsigned bytes, a prefix first): every numbered text begins with a digit, so the
// numbered texts stay together between the texts whose first byte sorts before "0" (the empty text among
// them) and those whose first byte sorts after "9".
int CompareVersions(std::string_view a, std::string_view b) {
    const VersionParts first = SplitVersion(a);
    const VersionParts second = SplitVersion(b);
    if (first.integer.empty() || second.integer.empty()) {
        return Sign(a.compare(b));
    }
    if (const int order = CompareDecimals(first.integer, first.fraction, second.integer, second.fraction);
        order != 0) {
        return order;
    }
    if (const int order = Sign(first.rest.compare(second.rest)); order != 0) {
        return order;
    }
    return first.bareDot == second.bareDot ? 0 : (first.bareDot ? -1 : 1);
}

}  // namespace

std::string VersionPageUrl() {
    return defaults::VersionUrl(defaults::kVersionPageUrl);
}

std::string ReadVersionPage() {
    const net::Response answer = net::HttpRead(VersionPageUrl());
    if (answer.body.size() > kMaxPageBytes) {
        return {};
    }
    return codepage::ConvertCharset(answer.body, "UTF-8", "GBK");
}

std::vector<std::string> VersionRecordFields(std::string_view pageText) {
    return gbk::Split(TextBetween(pageText, "开始（", "）"), "|");
}

bool VersionRecordValid(const std::vector<std::string>& fields) {
    return fields.size() == 2 && !fields[1].empty();
}

bool IsOlderVersion(std::string_view installed, std::string_view published) {
    return CompareVersions(installed, published) < 0;
}

}  // namespace version
