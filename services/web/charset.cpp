#include "services/web/charset.h"

#include <strings.h>

#include <errno.h>
#include <iconv.h>

#include <array>
#include <cctype>
#include <memory>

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

void AppendUtf16Le(std::string_view bytes, std::u16string& units) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
}

// Decodes bytes in a set iconv knows into UTF-16 as the stream component reads text: a byte that does
// not begin a valid character becomes U+FFFD and decoding goes on after it. False when the set is unknown.
bool DecodeWithReplacement(std::string_view bytes, const char* set, std::u16string& units) {
    iconv_t cd = iconv_open("UTF-16LE", set);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::array<char, 4096> out;
    while (inLeft > 0) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        AppendUtf16Le(std::string_view(out.data(), out.size() - outLeft), units);
        if (r != static_cast<std::size_t>(-1) || error == E2BIG)
            continue;
        // EILSEQ or EINVAL (a character cut off at the end): one replacement, then the next byte.
        units.push_back(0xFFFD);
        ++inPtr;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    AppendUtf16Le(std::string_view(out.data(), out.size() - outLeft), units);
    return true;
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
        if (!DecodeWithReplacement(bytes, set.c_str(), units))
            return false;
    }
    if (!units.empty() && units.front() == 0xFEFF)
        units.erase(0, 1);
    text = gbk::CutAtZero(codepage::WideCharToMultiByte(codepage::kGbk, units));
    return true;
}
