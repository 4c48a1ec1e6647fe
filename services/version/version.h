#pragma once
// The maker's version page, its record and the one version comparison of the whole system (the player's
// start-up check, the updater and the settings window's update tab all call these).
//
// The page is UTF-8 text; somewhere in it stands the record between "开始（" and "）": the published version
// and the update package's address, separated by "|". Texts here are GBK.
#include <string>
#include <string_view>
#include <vector>

namespace version {

// The version these programs are built as. The player records it as the installed version at every start;
// the updater takes it wherever the configuration names none, so that only a newer package is ever offered.
inline constexpr char kProgramVersion[] = "0.1";

// The version page's address (SONARO_VERSION_URL overrides it for tests and local runs).
std::string VersionPageUrl();

// Reads the version page and gives it as GBK text; empty when nothing usable came (no answer, an error
// status, a page larger than kMaxPageBytes, a page that is not valid UTF-8 or holds a character without a
// GBK form). The read has connect and idle time-outs and lets no window messages run.
inline constexpr std::size_t kMaxPageBytes = 1 << 20;
std::string ReadVersionPage();

// The record's fields: the text after the first "开始（" up to the next "）", split at "|" as the runtime
// splits GBK texts (a "|" that is the second byte of a character does not split, empty pieces between bars
// count, nothing follows a final bar, an empty text gives no field).
std::vector<std::string> VersionRecordFields(std::string_view pageText);

// A record is valid with exactly two fields and a non-empty second one (the package address).
bool VersionRecordValid(const std::vector<std::string>& fields);

// True when the installed version is older than the published one, in one strict order over all texts:
// a version that begins with a decimal number (digits, optionally "." and digits) is ordered by that number's
// value (the integer part by value, the fraction digits as a decimal fraction), then by what follows it, byte
// by byte; so "10.0" is newer than "9.0" and than "9.0-rc", 0.1 < 0.2, 0.09 < 0.1, 0.10 < 0.9 and 1.0 equals
// 1. Texts without such a number compare byte by byte as unsigned bytes, a text that begins the other first:
// an empty installed version is older than every non-empty published one.
bool IsOlderVersion(std::string_view installed, std::string_view published);

}  // namespace version
