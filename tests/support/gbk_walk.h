#pragma once
// What a GBK character is, written out once for the tests: 0x81 to 0xFE start a double-byte character and
// take the next byte along whatever it is; every other byte (0x80 and 0xFF included) stands alone, and so
// does a lead byte that ends the text. Tests compare the program's walks against this one and draw random
// texts from the bytes that decide a walk.
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline bool StartsDoubleByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// For every offset 0..size of the text, whether a character starts there (the end of the text counts).
inline std::vector<bool> CharacterBoundaries(std::string_view text) {
    std::vector<bool> at(text.size() + 1, false);
    std::size_t i = 0;
    while (i < text.size()) {
        at[i] = true;
        i += (StartsDoubleByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    at[text.size()] = true;
    return at;
}

// The characters of the text, each as its bytes.
inline std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> out;
    const std::vector<bool> at = CharacterBoundaries(text);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (!at[i + n])
            ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Bytes that decide a walk: letters, the separators and markers the program looks for, a euro sign and FF
// that stand alone, lead bytes, and "\", "|", "/" and "]" that are second bytes after a lead byte.
inline constexpr std::string_view kWalkBytes = "aA.:;=/\\|]\"-, \x80\x81\xA1\xD6\xFE\xFF";

// A text of up to maxLength bytes drawn from `bytes`.
inline std::string RandomText(std::mt19937& random, std::size_t maxLength,
                              std::string_view bytes = kWalkBytes) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, bytes.size() - 1);
    std::string text(length(random), '\0');
    for (char& c : text)
        c = bytes[pick(random)];
    return text;
}

// The texts every character walk of the program is tried on: each text of one to three bytes made of a euro
// sign (80), FF, lead bytes (81, A1, D6) and the bytes a walk looks for, which are second bytes after a lead
// byte ("\\", "|", "/", "]", ".", ";", "=", ":", a space, the second half A1 of the full-width space A1 A1,
// a letter). A walk that takes 80 or FF for a lead byte, or a second byte for a character of its own, gives
// another result than the reference walk on some of them.
inline const std::vector<std::string>& WalkTable() {
    static const std::vector<std::string> table = [] {
        constexpr std::string_view bytes = "\x80\xFF\x81\xA1\xD6\\|/].;=: U";
        std::vector<std::string> texts;
        for (char a : bytes) {
            texts.emplace_back(1, a);
            for (char b : bytes) {
                texts.push_back({a, b});
                for (char c : bytes)
                    texts.push_back({a, b, c});
            }
        }
        return texts;
    }();
    return table;
}

}  // namespace testsupport
