#pragma once
// The values the program chooses for itself: addresses of the peers it talks to and other named settings.
// End-to-end runs and tests point the network endpoints at a local server through three environment
// variables; when they are unset (a user's copy) the values below are used unchanged:
//   SONARO_SERVICE_BASE  scheme, host and port that replace every host of the music service
//   SONARO_PROBE_URL     the connectivity probe's address
//   SONARO_VERSION_URL   the version page's address (player and updater)
#include <cstdlib>
#include <string>
#include <string_view>

namespace defaults {

// The connectivity probe: the home page of a well-known public web site, reached with a bounded wait.
inline constexpr char kProbeUrl[] = "http://www.baidu.com/";
inline constexpr int kProbeTimeoutMs = 10000;

// The music service's hosts: the song data (lyrics and artist picture), the mobile song info (the play
// address), and the pictures (it only names the service's own default artist picture).
inline constexpr char kSongDataHost[] = "www.kugou.com";
inline constexpr char kSongInfoHost[] = "m.kugou.com";
inline constexpr char kPictureHost[] = "imge.kugou.com";

// The maker's web-site address, named in the welcome text and the updater's texts.
inline constexpr char kMakerSiteAddress[] = "https://sonaro.example.org";
// The host name of the maker's web site, as one search-again prompt and the updater's texts name it.
inline constexpr char kMakerSiteHost[] = "sonaro.example.org";

// The music service's search endpoint (its host; the path and query are the search's own).
inline constexpr char kSearchHost[] = "songsearch.kugou.com";
// The hash that the count row closing a search result list carries: never the hash of a song (songs have
// hexadecimal hashes).
inline constexpr char kSearchTrailerHash[] = "SONARO-COUNT-ROW";
// The keyword of the music tab's first search (an artist's name), GBK.
inline constexpr char kDefaultSearchKeyword[] = "\xD6\xDC\xBD\xDC\xC2\xD7";

// The version page (player and updater): UTF-8 text holding the record "开始（version|package address）".
inline constexpr char kVersionPageUrl[] = "https://sonaro.example.org/version.txt";

// The maker's signing key: the Ed25519 public key (32 bytes, hexadecimal) whose signature an update package
// must carry before the updater starts it. Its private half never leaves the maker (tools/sign_package).
inline constexpr char kPackageSigningKey[] =
    "a2d7070e258ddd3c723a435c6fe26d8e7f6e1f4cc3958158f2d8f21353603860";

inline constexpr char kServiceBaseVariable[] = "SONARO_SERVICE_BASE";
inline constexpr char kProbeUrlVariable[] = "SONARO_PROBE_URL";
inline constexpr char kVersionUrlVariable[] = "SONARO_VERSION_URL";

// The environment variable's value when it is set and not empty, else the release value.
inline std::string FromEnvironment(const char* variable, std::string_view releaseValue) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(releaseValue);
}

inline std::string ProbeUrl() {
    return FromEnvironment(kProbeUrlVariable, kProbeUrl);
}

// The version page's address, given its release value.
inline std::string VersionUrl(std::string_view releaseUrl) {
    return FromEnvironment(kVersionUrlVariable, releaseUrl);
}

// The address of a music-service endpoint: "http://" + host + pathAndQuery, or the overriding base +
// pathAndQuery (a trailing "/" of the base is dropped).
inline std::string ServiceUrl(std::string_view host, std::string_view pathAndQuery) {
    std::string base = FromEnvironment(kServiceBaseVariable, "");
    if (base.empty())
        return "http://" + std::string(host) + std::string(pathAndQuery);
    if (base.back() == '/')
        base.pop_back();
    return base + std::string(pathAndQuery);
}

// The maker's support account on the messenger, and the web host named in its chat links.
inline constexpr char kSupportAccount[] = "800088888";
inline constexpr char kMessengerWebHost[] = "sonaro.example.org";

}  // namespace defaults
