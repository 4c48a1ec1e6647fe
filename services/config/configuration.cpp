/*
 * Reads and writes values in a profile file through the platform profile functions, and turns
 * stored text into an int. A read first trims the leading blanks of the file, section and key, and
 * refuses any of them that ends up empty. A write passes its arguments straight through, but drops
 * the value when there is no key.
 */
#include "services/config/configuration.h"

#include <cstdint>
#include <limits>

#include "platform/profile/profile.h"

namespace {

// Unsigned, so the lead byte of a GBK character (0x80 and up) is never taken for a blank.
std::string_view TrimLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    // A name made only of spaces or tabs ends up empty, so ReadConfiguration returns "" without
    // calling the profile function.
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) {
        ++i;
    }
    return text.substr(i);
}

}  // namespace

std::string ReadConfiguration(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
    file = TrimLeadingBlanks(file);
    section = TrimLeadingBlanks(section);
    key = TrimLeadingBlanks(key);
    if (file.empty() || section.empty() || key.empty()) {
        return {};
    }
    return profile::GetPrivateProfileStringA(section, key, defaultValue, file, profile::kValueBufferSize);
}

void WriteConfiguration(std::string_view file, std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value) {
    // A missing key always means deleting the whole section, so any value given with it is
    // discarded.
    if (!key) {
        value.reset();
    }
    profile::WritePrivateProfileStringA(section, key, value, file);
}

int TextToInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // The cap is one above the int maximum so that "-2147483648" survives the negation. Text such
    // as "99999999999" stops at the cap, and the check below turns it into 2147483647.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) {
            value = kLimit;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}
