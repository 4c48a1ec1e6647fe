#include "services/web/charset.h"

#include <strings.h>

#include <array>
#include <cctype>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"

namespace {

struct Alias {
    const char* label;
    const char* set;  // nullptr: UTF-8 with replacement; "936": the program's own code page
};

// Labels that pages use for sets the platform names otherwise, as browsers read them.
constexpr std::array<Alias, 12> kAliases{{
    {"utf-8", nullptr},
    {"utf8", nullptr},
    {"unicode-1-1-utf-8", nullptr},
    {"gb2312", "936"},
    {"gbk", "936"},
    {"x-gbk", "936"},
    {"gb_2312-80", "936"},
    {"csgb2312", "936"},
    {"iso-8859-1", "WINDOWS-1252"},
    {"latin1", "WINDOWS-1252"},
    {"us-ascii", "WINDOWS-1252"},
    {"ascii", "WINDOWS-1252"},
}};

std::u16string FromUtf16Le(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

}  // namespace

bool DecodeCharsetToGbk(std::string_view bytes, std::string_view charset, std::string& text) {
    if (charset.empty())
        return false;
    for (char c : charset)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':'))
            return false;
    std::u16string units;
    const Alias* alias = nullptr;
    for (const Alias& a : kAliases)
        if (charset.size() == std::string_view(a.label).size() &&
            strncasecmp(charset.data(), a.label, charset.size()) == 0)
            alias = &a;
    if (alias != nullptr && alias->set == nullptr) {
        units = codepage::MultiByteToWideChar(codepage::kUtf8, bytes);
    } else if (alias != nullptr && std::string_view(alias->set) == "936") {
        units = codepage::MultiByteToWideChar(codepage::kGbk, bytes);
    } else {
        const std::string set = alias != nullptr ? alias->set : std::string(charset);
        const std::string utf16 = codepage::ConvertCharset(bytes, set.c_str(), "UTF-16LE");
        if (utf16.empty() && !bytes.empty())
            return false;
        units = FromUtf16Le(utf16);
    }
    if (!units.empty() && units.front() == 0xFEFF)
        units.erase(0, 1);
    text = gbk::CutAtZero(codepage::WideCharToMultiByte(codepage::kGbk, units));
    return true;
}
