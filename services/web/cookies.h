#pragma once
// The cookie list of the full HTTP request: "name=value" items joined by "; ". Texts are GBK.
#include <string>
#include <string_view>
#include <vector>

// Merges newCookies into cookies: spaces (also the full-width one) are removed from both, which keep their
// space-free forms; a new cookie replaces an old one of the same name; items whose value is "deleted" go;
// repeated items are kept once. The result is written into cookies and returned.
std::string MergeCookies(std::string& cookies, std::string& newCookies);

// The text without half-width spaces at both ends.
std::string TrimCookieItem(std::string_view item);

// The name of one "name=value" item: the text before its first "=", without spaces at both ends.
std::string CookieName(std::string_view item);

// True when some item of the list has the name (exact comparison).
bool CookieListHasName(const std::vector<std::string>& items, std::string_view name);

// The text split at separator, each item kept once (the first time it occurs), joined by separator again.
std::string RemoveDuplicateItems(std::string_view text, std::string_view separator);

// The 1-based index of the first item equal to text, or -1.
int FindTextInArray(const std::vector<std::string>& items, std::string_view text);
