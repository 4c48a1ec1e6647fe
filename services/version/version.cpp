#include "services/version/version.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/net/calls.h"
#include "services/defaults/defaults.h"
#include "services/text/text_helpers.h"

namespace version {

namespace {

// A decimal text: one or more digits, optionally followed by "." and one or more digits.
bool SplitDecimal(std::string_view text, std::string_view& integer, std::string_view& fraction) {
    const auto isDigits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const auto dot = text.find('.');
    integer = text.substr(0, dot);
    fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return isDigits(integer) && (dot == std::string_view::npos || isDigits(fraction));
}

// -1, 0 or 1 as a is smaller than, equal to or greater than b, both decimal texts.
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
        return order < 0 ? -1 : 1;
    }
    // Fractions as decimal fractions: without trailing zeros, the digit texts order like their values.
    const int order = dropTrailingZeros(aFraction).compare(dropTrailingZeros(bFraction));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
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
    std::string_view installedInteger, installedFraction, publishedInteger, publishedFraction;
    if (SplitDecimal(installed, installedInteger, installedFraction) &&
        SplitDecimal(published, publishedInteger, publishedFraction)) {
        return CompareDecimals(installedInteger, installedFraction, publishedInteger, publishedFraction) < 0;
    }
    // std::string_view compares as unsigned bytes, a prefix first.
    return installed.compare(published) < 0;
}

}  // namespace version
