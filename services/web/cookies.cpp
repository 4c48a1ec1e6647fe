/*
 * Keeps a cookie list in the form the request sends it. MergeCookies puts the new items first,
 * followed by each old item whose name no new item has. It then drops the items that end in
 * "=deleted" and lets RemoveDuplicateItems keep one copy of each item.
 */
#include "services/web/cookies.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"

namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

std::string WithoutSpaces(std::string_view text) {
    std::string out;
    // Steps by whole GBK characters, so a full-width space is removed only when its two bytes form
    // one character. Two such bytes that straddle two characters are kept.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = codepage::GbkCharLength(text, i);
        const std::string_view ch = text.substr(i, length);
        if (ch != " " && ch != kFullWidthSpace)
            out.append(ch);
        i += length;
    }
    return out;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(items[i]);
    }
    return out;
}

}  // namespace

std::string TrimCookieItem(std::string_view item) {
    while (!item.empty() && item.front() == ' ')
        item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ')
        item.remove_suffix(1);
    return std::string(item);
}

std::string CookieName(std::string_view item) {
    const int equals = gbk::Find(item, "=");
    // gbk::Find gives a 1-based position, so equals - 1 is the byte count before "=". Example:
    // "sid=7" gives 4 and the name "sid".
    return TrimCookieItem(equals < 0 ? item : item.substr(0, static_cast<std::size_t>(equals) - 1));
}

bool CookieListHasName(const std::vector<std::string>& items, std::string_view name) {
    for (const std::string& item : items)
        if (CookieName(item) == name)
            return true;
    return false;
}

int FindTextInArray(const std::vector<std::string>& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
            return static_cast<int>(i) + 1;
    return -1;
}

std::string RemoveDuplicateItems(std::string_view text, std::string_view separator) {
    std::vector<std::string> kept;
    for (std::string& item : gbk::Split(text, separator))
        if (FindTextInArray(kept, item) < 0)
            kept.push_back(std::move(item));
    return Join(kept, separator);
}

std::string MergeCookies(std::string& cookies, std::string& newCookies) {
    cookies = WithoutSpaces(cookies);
    newCookies = WithoutSpaces(newCookies);
    std::vector<std::string> merged = gbk::Split(newCookies, ";");
    for (std::string& item : gbk::Split(cookies, ";"))
        if (!CookieListHasName(merged, CookieName(item)))
            merged.push_back(std::move(item));
    std::vector<std::string> alive;
    for (std::string& item : merged)
        if (!(item.size() >= 8 && item.ends_with("=deleted")))
            alive.push_back(std::move(item));
    // No item holds a space any more, so splitting the joined text at "; " gives back the same
    // items. Example: "a=1; b=2" merged with "b=3" gives "b=3; a=1".
    cookies = RemoveDuplicateItems(Join(alive, "; "), "; ");
    return cookies;
}
