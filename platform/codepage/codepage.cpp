/*
 * Converts text between GBK, UTF-8 and UTF-16 code units, plus whole buffers between named
 * character sets. The GBK direction looks each character up in two 64K tables, built once on first
 * use from iconv's CP936 conversion; the UTF-8 direction is worked out by hand. The public
 * code-page functions only pick the pair of routines for the page, and GbkToUtf8 and Utf8ToGbk
 * pass through UTF-16 in between. ConvertCharset stands apart and hands the whole buffer to iconv
 * by character set names.
 */
#include "platform/codepage/codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace codepage {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char kNoGbkForm = '?';

// Both directions of code page 936, read once from iconv's CP936 table. GBK has only BMP characters, so one
// 64K table each way covers it: decode[lead << 8 | trail] and decode[byte] for single bytes; encode[unit]
// holds the GBK bytes (one byte when below 0x100), 0 meaning "no GBK form".
struct GbkTables {
    std::vector<char16_t> decode = std::vector<char16_t>(0x10000, 0);
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, 0);

    // When iconv cannot open CP936, both tables stay all zero: ASCII still converts, since the
    // walks handle bytes and units below 0x80 before any look-up, but every other GBK character
    // decodes to U+FFFD and every other unit encodes to "?".
    GbkTables() {
        iconv_t cd = iconv_open("UTF-16LE", "CP936");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        // Converts one or two bytes to a single UTF-16 unit. It returns 0 when iconv refuses them
        // or gives anything other than exactly one unit.
        auto convert = [&](const char* in, std::size_t inLen) -> char16_t {
            char inBuf[2] = {in[0], inLen > 1 ? in[1] : '\0'};
            unsigned char outBuf[8];
            char* inPtr = inBuf;
            char* outPtr = reinterpret_cast<char*>(outBuf);
            std::size_t inLeft = inLen, outLeft = sizeof outBuf;
            // Resets the conversion state before each call, so a sequence refused earlier leaves
            // nothing behind for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
                return 0;
            if (sizeof outBuf - outLeft != 2)
                return 0;  // no surrogate pairs in GBK
            return static_cast<char16_t>(outBuf[0] | (outBuf[1] << 8));
        };
        // Bytes 0x81 to 0xFE are skipped here because they only occur as the first of a pair.
        // Bytes below 0x80 map to themselves without asking iconv.
        for (unsigned b = 0; b < 0x100; ++b) {
            if (b >= 0x81 && b <= 0xFE)
                continue;
            char c = static_cast<char>(b);
            char16_t u = b < 0x80 ? static_cast<char16_t>(b) : convert(&c, 1);
            decode[b] = u;
            // A byte iconv refused gives u == 0; it must not claim encode[0], which byte 0 alone
            // owns.
            if (u != 0 || b == 0)
                encode[u] = static_cast<std::uint16_t>(b);
        }
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                // Trail bytes run from 0x40 to 0xFE; this skips 0x7F, the only gap in that range.
                if (!IsGbkTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char16_t u = convert(pair, 2);
                if (u == 0)
                    continue;
                std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
                decode[code] = u;
                // The first byte form found for a unit is kept: single bytes, which were filled
                // first, then pairs in lead-then-trail order. So a unit reachable in several ways
                // always encodes to the earliest one.
                if (encode[u] == 0)
                    encode[u] = code;
            }
        }
        iconv_close(cd);
    }
};

// A function-local static, so the tables are built on the first call from any thread and only
// once.
const GbkTables& Tables() {
    static const GbkTables tables;
    return tables;
}

// Each byte or pair gives at most one unit, so reserving bytes.size() units is enough.
std::u16string DecodeGbk(std::string_view bytes) {
    const GbkTables& t = Tables();
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
        } else if (IsGbkLeadByte(b) && i + 1 < bytes.size() &&
                   IsGbkTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            // A pair whose trail byte is in range but has no mapping takes both bytes and gives
            // one U+FFFD for them.
            char16_t u = t.decode[b << 8 | static_cast<unsigned char>(bytes[i + 1])];
            out.push_back(u != 0 ? u : kReplacement);
            i += 2;
        } else {
            // Reached by a lead byte at the end or before a non-trail byte, and by 0x80 and 0xFF.
            // The lead byte alone becomes U+FFFD, and the next byte is read on its own: "\x81A"
            // gives U+FFFD then "A".
            char16_t u = IsGbkLeadByte(b) ? 0 : t.decode[b];
            out.push_back(u != 0 ? u : kReplacement);
            ++i;
        }
    }
    return out;
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::string EncodeGbk(std::u16string_view units) {
    const GbkTables& t = Tables();
    // Written through a pointer into room for the longest result: answers of megabytes pass through here
    // on the window thread, and a push_back per byte costs more than the table look-up.
    std::string out(units.size() * 2, '\0');
    // Each unit writes at most two bytes, and a surrogate pair writes one for two units, so the
    // room allocated above is never overrun.
    char* to = out.data();
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u < 0x80) {
            *to++ = static_cast<char>(u);  // ASCII (and the zero) stand for themselves
            continue;
        }
        // A lone surrogate does not take this branch; it goes to the table look-up like any other
        // unit.
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            *to++ = kNoGbkForm;  // a supplementary character has no GBK form
            ++i;
            continue;
        }
        std::uint16_t code = t.encode[u];
        if (code == 0) {
            *to++ = kNoGbkForm;
        } else if (code < 0x100) {
            *to++ = static_cast<char>(code);
        } else {
            *to++ = static_cast<char>(code >> 8);
            *to++ = static_cast<char>(code & 0xFF);
        }
    }
    // Trims to the bytes written: "A" plus one unit with a two-byte form has room for 4 bytes and
    // keeps 3.
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

// UTF-8 decoding with U+FFFD for each maximal subpart of an ill-formed sequence.
std::u16string DecodeUtf8(std::string_view bytes) {
    // Every byte gives at most one unit (a four-byte sequence gives two), so the result fits in as many
    // units as there are bytes; it is written through a pointer, as in EncodeGbk.
    std::u16string out(bytes.size(), u'\0');
    char16_t* to = out.data();
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        unsigned char b = at(i);
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        int need;
        char32_t cp;
        // These limits on the first continuation byte reject overlong forms (E0 needs A0 or more,
        // F0 needs 90 or more), UTF-16 surrogates (ED at most 9F) and code points above U+10FFFF
        // (F4 at most 8F).
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            *to++ = kReplacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            unsigned char c = at(j);
            unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
            if (c < min || c > max) {
                ok = false;
                break;
            }
            cp = cp << 6 | (c & 0x3F);
        }
        // "\xE2A" fails at "A" with j = 1, so one U+FFFD covers "\xE2" and "A" is decoded next. A
        // truncated "\xE2\x82" at the end gives a single U+FFFD.
        if (!ok) {
            *to++ = kReplacement;
            i = j;  // the maximal subpart ends before the offending byte
            continue;
        }
        // U+1F600 leaves 0xF600 after the subtraction, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 +
        // 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *to++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(cp);
        }
        i = j;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::string EncodeUtf8(std::u16string_view units) {
    std::string out;
    // A BMP unit needs at most 3 bytes, and a pair needs 4 for 2 units, so units.size() * 3 always
    // covers the result.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::u16string MultiByteToWideChar(unsigned codePage, std::string_view bytes) {
    switch (codePage) {
        case kAnsi:
        case kGbk:
            return DecodeGbk(bytes);
        case kUtf8:
            return DecodeUtf8(bytes);
        default:
            return {};
    }
}

std::string WideCharToMultiByte(unsigned codePage, std::u16string_view units) {
    switch (codePage) {
        case kAnsi:
        case kGbk:
            return EncodeGbk(units);
        case kUtf8:
            return EncodeUtf8(units);
        default:
            return {};
    }
}

std::string GbkToUtf8(std::string_view gbk) {
    return EncodeUtf8(DecodeGbk(gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
    return EncodeGbk(DecodeUtf8(utf8));
}

std::string ConvertCharset(std::string_view bytes, const char* fromCharset, const char* toCharset) {
    if (bytes.empty())
        return {};
    iconv_t cd = iconv_open(toCharset, fromCharset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    // iconv takes a non-const input pointer, hence the copy.
    std::string in(bytes);
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::size_t done = 0;
    for (;;) {
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        // inPtr and inLeft carry over between passes, so after E2BIG iconv resumes where it
        // stopped; done counts the output kept so far.
        std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        done = out.size() - outLeft;
        // Any result other than -1 means all input was consumed, even if iconv counted
        // irreversible conversions.
        if (r != static_cast<std::size_t>(-1))
            break;
        // EILSEQ and EINVAL, an unconvertible or incomplete sequence, give the empty result.
        if (errno != E2BIG)
            return {};
        out.resize(out.size() * 2);
    }
    // Flush any shift state.
    char* outPtr = out.data() + done;
    std::size_t outLeft = out.size() - done;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return {};
    // Trims the unused room, so the result holds only the bytes iconv wrote.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace codepage
