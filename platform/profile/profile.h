#pragma once
// The desktop platform's profile (INI) functions, on raw GBK bytes and without any cache: every read reads
// the file again, every write rewrites it at once.
//
// Paths are GBK paths as platform/files takes them: "\configuration file\To configure\Sonaro配置.ini" lies
// under the program folder, "/..." is an absolute path.
//
// The file format as the platform reads it:
//  - lines end at CR, LF or CR LF; blanks (space, tab, VT, FF, 0x1A) around a line are ignored;
//  - "[name]" starts a section (the name runs to the last "]" of the line); other lines are key lines,
//    "key=value" split at the first "=", the key and the value trimmed of blanks;
//  - section and key names match without letter case, ASCII letters only; a GBK character's second byte is
//    never folded, so two different Chinese characters never match;
//  - the first matching section and, in it, the first matching key count;
//  - a value enclosed in a pair of double or single quotes is read without them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

// The buffer size that the player's configuration reads use.
inline constexpr std::size_t kValueBufferSize = 10240;

// The value of `key` in `section`, or `defaultValue` (trailing spaces removed) when the file, the section or
// the key is missing. The result is cut to bufferSize - 1 bytes, as the platform fills a buffer of that size.
std::string GetPrivateProfileStringA(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, std::string_view gbkPath,
                                     std::size_t bufferSize = kValueBufferSize);

// Sets `key` in `section` to `value` (an empty value is a value), creating the file and the section when they
// are missing. With no value (std::nullopt) the key is deleted; with no key the whole section is deleted.
// Every other line, its bytes, its order and its line end stay as they were; new lines take the file's line
// end (CR LF in a new file). The new content goes to a temporary file that is renamed into place; a file
// that is a symbolic link stays one (the file it points to is replaced). The whole read-modify-write holds an
// exclusive lock (files::UpdateFile), so writers in several processes lose none of each other's keys.
// Only a regular file of at most 16 MiB is read or rewritten: anything else reads as a missing file and is
// never replaced. A key that already holds the value, byte for byte, leaves the file untouched.
// Returns false, and writes nothing, when a section, key or value holds CR, LF or a zero byte, when the
// section or key is empty, or when the file cannot be written. Deleting from a missing file or a missing
// section changes nothing and succeeds.
bool WritePrivateProfileStringA(std::string_view section, std::optional<std::string_view> key,
                                std::optional<std::string_view> value, std::string_view gbkPath);

}  // namespace profile
