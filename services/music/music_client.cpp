#include "services/music/music_client.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"
#include "platform/net/calls.h"
#include "platform/net/transport.h"
#include "services/config/configuration.h"
#include "services/defaults/defaults.h"
#include "services/music/song_data.h"
#include "services/text/text_helpers.h"
#include "services/web/win_http_request.h"

namespace {

MusicHost& Host() {
    static MusicHost host;
    return host;
}

constexpr const char* kDefaultPicturePath = "/commendpic/20160923/20160923162707215688.png";

// The longest extension of a file named by a display name: ".lrc", ".mp3", ".wma" or ".wmv".
constexpr std::size_t kLongestExtensionBytes = 4;

// One plain read of the service, bounded in time and size.
net::Response ReadService(std::string_view gbkUrl, std::size_t maxBytes) {
    net::Request request;
    request.url = net::EncodeUrl(codepage::GbkToUtf8(gbk::CutAtZero(gbkUrl)));
    request.version = net::HttpVersion::k10;
    request.headerLines = {std::string("User-Agent: ") + net::kInternetAgent, "Accept: */*"};
    request.connectTimeoutMs = kServiceTimeoutMs;
    request.idleTimeoutMs = kServiceTimeoutMs;
    request.deadlineMs = kServiceDeadlineMs;
    request.maxBodyBytes = maxBytes;
    if (!net::IsHttpUrl(request.url))
        return {};
    return net::Perform(request);
}

bool Succeeded(const net::Response& response) {
    return response.Complete() && response.status >= 200 && response.status < 300;
}

// The hash whose song data belongs to the song that plays, else (before any start) entry gCurrentSongIndex
// of the open list; "" when there is none.
std::string CurrentSongDataHash(bool& haveHash) {
    const std::string hash = Host().playingHash ? Host().playingHash() : "";
    haveHash = true;
    if (!hash.empty())
        return hash;
    const std::vector<std::string>* hashes = Host().openListHashes ? Host().openListHashes() : nullptr;
    const int index = Host().currentIndex ? Host().currentIndex() : 0;
    if (hashes == nullptr || index < 1 || index > static_cast<int>(hashes->size())) {
        haveHash = false;
        return {};
    }
    return (*hashes)[index - 1];
}

// The unescaped song data of the current entry. `failed` tells a read that went wrong from an answer that
// simply holds nothing; without a hash no request goes out and the answer is "".
std::string CurrentSongData(bool& failed) {
    failed = false;
    bool haveHash = false;
    const std::string hash = CurrentSongDataHash(haveHash);
    if (!haveHash)
        return {};
    const net::Response response = ReadService(SongDataUrl(hash), kMaxSongDataBytes);
    if (!Succeeded(response)) {
        failed = true;
        return {};
    }
    return UnescapeJsonText(gbk::CutAtZero(response.body));
}

}  // namespace

bool IsOneFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (std::size_t i = 0; i < name.size(); i += codepage::GbkCharLength(name, i)) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (codepage::IsGbkLeadByte(byte)) {
            // One double-byte character: its second byte may be "\" or "|" and is then no character of its
            // own; without a valid second byte it would take the next character along.
            if (codepage::GbkCharLength(name, i) != 2 ||
                !codepage::IsGbkTrailByte(static_cast<unsigned char>(name[i + 1])))
                return false;
        } else if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') {
            return false;
        }
    }
    return codepage::GbkToUtf8(name).size() + kLongestExtensionBytes + files::kTempNameExtraBytes <=
           files::kMaxFileNameBytes;
}

namespace {

// The lyrics file's text when it is a regular file of a sensible size.
bool ReadLyricsFile(const std::string& path, std::string& text) {
    return files::ReadRegularFile(path, kMaxLyricsFileBytes, text);
}

void EnsureFolder(const std::string& folder) {
    // One level at a time, as the runtime creates folders.
    std::string path;
    for (const std::string& piece : gbk::Split(folder, "\\")) {
        if (piece.empty())
            continue;
        path += "\\" + piece;
        if (!files::FolderExists(path))
            files::CreateFolder(path);
    }
}

}  // namespace

void SetMusicHost(MusicHost host) {
    Host() = std::move(host);
}

std::string SongDataUrl(std::string_view hash) {
    return defaults::ServiceUrl(defaults::kSongDataHost,
                                "/yy/index.php?r=play/getdata&hash=" + net::EncodeUrlComponent(hash));
}

std::string SongInfoUrl(std::string_view hash) {
    return defaults::ServiceUrl(defaults::kSongInfoHost, "/app/i/getSongInfo.php?hash=" +
                                                             net::EncodeUrlComponent(hash) + "&cmd=playInfo");
}

std::string DefaultArtistPictureUrl() {
    return defaults::ServiceUrl(defaults::kPictureHost, kDefaultPicturePath);
}

std::string FetchSongData(const std::vector<std::string>& hashes) {
    const int index = Host().currentIndex ? Host().currentIndex() : 0;
    if (index < 1 || index > static_cast<int>(hashes.size()))
        return {};
    return gbk::CutAtZero(ReadService(SongDataUrl(hashes[index - 1]), kMaxSongDataBytes).body);
}

std::string FetchSongPlayUrl(std::string_view hash) {
    const std::string answer = HttpRequestWinHttp(SongInfoUrl(hash));
    const std::string decoded = PercentDecode(answer, true);
    const std::string field = TextBetween(decoded, "\"url\":\"", "\"", 1, false);
    // Only a "\" that is a character of its own goes: the second byte of a character such as 乗 stays.
    const std::string address = gbk::Replace(field, "\\", "");
    // The address goes to the sound layer as it stands: only a plain web address is taken.
    if (!net::IsHttpUrl(net::EncodeUrl(codepage::GbkToUtf8(address))))
        return {};
    return address;
}

void LoadLyrics() {
    MusicHost& host = Host();
    if (host.setLyricsTimerPeriod)
        host.setLyricsTimerPeriod(1000);
    // The key holds the cache folder's full path, the form the settings window stores (the program path
    // when the program folder's name has no GBK form).
    const std::string cacheFolder = files::FullPath(kLyricsCacheFolder);
    WriteConfiguration(host.configFile, config::kCacheFolderSection, config::kFolderKey, cacheFolder);
    const std::string stored =
        ReadConfiguration(host.configFile, config::kCacheFolderSection, config::kFolderKey);
    // That folder is reached through its program path, which also holds when the program folder's path has
    // characters without a GBK form (the full path then cannot); any other value is taken as it stands.
    std::string& folder = host.lyricsFolder();
    folder = (stored == cacheFolder ? std::string(kLyricsCacheFolder) : stored) + "\\歌词\\";
    std::string& fileText = host.lyricsFileText();
    std::vector<std::string>& fileLines = host.lyricsFileLines();

    // The name and the path are taken once: whatever runs later, the lyrics go to this song's file.
    const std::string name = host.currentName ? host.currentName() : "";
    const bool nameIsFile = IsOneFileName(name);
    const std::string path = folder + name + ".lrc";
    if (nameIsFile) {
        std::string cached;
        if (ReadLyricsFile(path, cached)) {
            fileText = cached;
            fileLines = gbk::Split(fileText, "\r\n");
        }
    }

    bool failed = false;
    const std::string data = CurrentSongData(failed);
    // A read that failed keeps the lyrics already cached for this song.
    if (!failed) {
        const std::string lyrics =
            data.empty() ? std::string() : ExtractLyricsField(data, host.songDataFields());
        if (nameIsFile) {
            EnsureFolder(folder.substr(0, folder.size() - 1));
            std::string written;
            if (files::WriteFile(path, lyrics) && ReadLyricsFile(path, written)) {
                fileLines.clear();
                fileText = written;
                fileLines = gbk::Split(fileText, "\r\n");
            }
        }
    }
    if (host.desktopLyricsCreated && host.desktopLyricsCreated() && host.setDesktopLyricsText)
        host.setDesktopLyricsText(name);
}

void ShowArtistPicture() {
    MusicHost& host = Host();
    bool failed = false;
    const std::string data = CurrentSongData(failed);
    const std::string address = data.empty() ? std::string() : ExtractImgField(data, host.songDataFields());
    if (!host.setArtistPicture)
        return;
    if (address.empty()) {
        host.setArtistPicture(files::ReadRegularFile(kFallbackArtistPicture, kMaxArtistPictureBytes));
        return;
    }
    if (address == DefaultArtistPictureUrl())
        return;
    const net::Response response = ReadService(address, kMaxArtistPictureBytes);
    host.setArtistPicture(Succeeded(response) ? response.body : std::string());
}
