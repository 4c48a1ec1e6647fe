#pragma once
// Reading bytes in a named character set as a GBK text (what the stream component's text mode did).
#include <string>
#include <string_view>

// Decodes bytes written in charset (a page's declared name, such as "utf-8" or "big5") into a GBK text that
// ends at its first zero; characters without a GBK form and bytes not valid in the set become "?", and a
// byte-order mark is dropped. False, with text unchanged, when the set is unknown.
bool DecodeCharsetToGbk(std::string_view bytes, std::string_view charset, std::string& text);
