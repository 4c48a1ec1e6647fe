#include "platform/profile/profile.h"

#include <vector>

#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"

namespace profile {
namespace {

// The most a profile file may hold; a larger one is neither read nor rewritten.
constexpr std::size_t kMaxFileBytes = 16u << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

// Blanks are single bytes below 0x40, so they are never the second byte of a GBK character and trimming
// bytes at both ends is safe.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t stop = bytes.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        std::size_t endLength =
            (bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n') ? 2 : 1;
        lines.push_back(
            {std::string(bytes.substr(start, stop - start)), std::string(bytes.substr(stop, endLength))});
        start = stop + endLength;
    }
    return lines;
}

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    std::size_t close = t.rfind(']');
    if (close == 0 || close == std::string_view::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// The key and value of a key line (a line without "=" is a key with an empty value).
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty())
        return std::nullopt;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return KeyLine{t, {}};
    return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Index of the first header line of `section` at or after `from`, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, std::string_view section, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::optional<std::string_view> name = SectionName(lines[i].text);
        if (name && gbk::EqualsIgnoreCase(*name, section))
            return i;
    }
    return lines.size();
}

// Index just past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && !SectionName(lines[i].text))
        ++i;
    return i;
}

bool HoldsLineBreakOrZero(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines)
        out += line.text + line.end;
    return out;
}

// The new content of the file for one write, or std::nullopt when the file stays as it is.
std::optional<std::string> Change(const std::optional<std::string>& current, std::string_view section,
                                  std::optional<std::string_view> key, std::optional<std::string_view> value,
                                  bool deleting) {
    if (!current && deleting)
        return std::nullopt;
    std::vector<Line> lines = SplitLines(current ? *current : std::string());
    std::string newline = "\r\n";
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            newline = line.end;
            break;
        }
    }

    std::size_t header = FindSection(lines, section);
    if (!key) {
        // Delete every section of that name with its lines.
        if (header == lines.size())
            return std::nullopt;
        while (header < lines.size()) {
            lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
            header = FindSection(lines, section, header);
        }
        return Join(lines);
    }

    if (!value) {
        // Delete the key from the section that reads would use.
        if (header == lines.size())
            return std::nullopt;
        bool changed = false;
        for (std::size_t i = SectionEnd(lines, header); i > header + 1; --i) {
            std::optional<KeyLine> kv = ParseKeyLine(lines[i - 1].text);
            if (kv && gbk::EqualsIgnoreCase(kv->key, *key)) {
                lines.erase(lines.begin() + (i - 1));
                changed = true;
            }
        }
        if (!changed)
            return std::nullopt;
        return Join(lines);
    }

    const std::string entry = std::string(*key) + "=" + std::string(*value);
    if (header == lines.size()) {
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = newline;
        lines.push_back({"[" + std::string(section) + "]", newline});
        lines.push_back({entry, newline});
        return Join(lines);
    }
    std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        std::optional<KeyLine> kv = ParseKeyLine(lines[i].text);
        if (kv && gbk::EqualsIgnoreCase(kv->key, *key)) {
            std::string text = std::string(kv->key) + "=" + std::string(*value);
            // The line already reads so, byte for byte: the file stays as it is, without a rewrite that
            // waits for the disk (the version key is written at every start).
            if (lines[i].text == text)
                return std::nullopt;
            lines[i].text = std::move(text);
            return Join(lines);
        }
    }
    // A new key goes after the section's last non-blank line.
    std::size_t at = end;
    while (at > header + 1 && Trim(lines[at - 1].text).empty())
        --at;
    if (lines[at - 1].end.empty())
        lines[at - 1].end = newline;
    lines.insert(lines.begin() + at, {entry, newline});
    return Join(lines);
}

}  // namespace

std::string GetPrivateProfileStringA(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, std::string_view gbkPath,
                                     std::size_t bufferSize) {
    if (bufferSize == 0)
        return {};
    std::string result;
    while (!defaultValue.empty() && defaultValue.back() == ' ')
        defaultValue.remove_suffix(1);
    result = std::string(defaultValue);

    // Only a regular file within the bound is read; anything else reads as a missing file.
    std::vector<Line> lines = SplitLines(files::ReadRegularFile(gbkPath, kMaxFileBytes));
    section = Trim(section);
    key = Trim(key);
    std::size_t header = FindSection(lines, section);
    if (header < lines.size()) {
        std::size_t end = SectionEnd(lines, header);
        for (std::size_t i = header + 1; i < end; ++i) {
            std::optional<KeyLine> kv = ParseKeyLine(lines[i].text);
            if (!kv || !gbk::EqualsIgnoreCase(kv->key, key))
                continue;
            std::string_view value = kv->value;
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            result = std::string(value);
            break;
        }
    }
    if (result.size() > bufferSize - 1)
        result.resize(bufferSize - 1);
    return result;
}

bool WritePrivateProfileStringA(std::string_view section, std::optional<std::string_view> key,
                                std::optional<std::string_view> value, std::string_view gbkPath) {
    if (HoldsLineBreakOrZero(section) || (key && HoldsLineBreakOrZero(*key)) ||
        (value && HoldsLineBreakOrZero(*value))) {
        return false;
    }
    section = Trim(section);
    if (key)
        key = Trim(*key);
    if (section.empty() || (key && key->empty()))
        return false;

    const bool deleting = !key || !value;
    // The whole read-modify-write holds the folder's lock, so two writers never lose each other's keys.
    return files::UpdateFile(gbkPath, kMaxFileBytes, [&](const std::optional<std::string>& current) {
        return Change(current, section, key, value, deleting);
    });
}

}  // namespace profile
