/*
 * Serves scripted song endpoints on a FakeServer. The constructor routes the info and data paths
 * to Answer, which reads the hash query value with QueryValue and then, under the mutex, picks one
 * of three answers: a raw override, a JSON body built from the added song, or a not-found body.
 * AddSong stores the song under its hash and routes its audio and picture bytes as fixed replies,
 * so the URLs inside the JSON point back at the same server. Text fields pass through JsonEscape,
 * which turns GBK into ASCII JSON. Hits and HashesRequested read back the server's request log.
 */
#include "tests/support/fake_music_service.h"

#include <cstdio>

#include "platform/codepage/codepage.h"

namespace testsupport {

namespace {

constexpr const char* kInfoPath = "/app/i/getSongInfo.php";
constexpr const char* kDataPath = "/yy/index.php";

// Gives four lowercase hex digits of the low 16 bits; for example, 0xE9 becomes "00e9". The buffer
// holds the four digits and the terminator.
std::string Hex4(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04x", value & 0xFFFF);
    return buffer;
}

// Accepts either letter case; -1 marks a character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Scans the pairs after the first '?', split on '&', and returns the first pair whose name matches
// exactly; a pair with no '=' never matches. For example, "/p?a=1&hash=x%2Fy" with "hash" gives
// "x/y". The `<=` bound lets an empty last pair be looked at; after the last pair, at passes the
// end and the loop stops.
std::string QueryValue(const std::string& target, const std::string& name) {
    const std::size_t query = target.find('?');
    if (query == std::string::npos)
        return {};
    std::size_t at = query + 1;
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos)
            end = target.size();
        const std::string pair = target.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name) {
            std::string raw = pair.substr(equals + 1), value;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // A '%' is decoded only when two hex digits follow it; otherwise, as in "100%" or
                // "%zz", it is kept as it is. A '+' is not turned into a space.
                if (raw[i] == '%' && i + 2 < raw.size() && HexDigit(raw[i + 1]) >= 0 &&
                    HexDigit(raw[i + 2]) >= 0) {
                    value.push_back(static_cast<char>(HexDigit(raw[i + 1]) * 16 + HexDigit(raw[i + 2])));
                    i += 2;
                } else {
                    value.push_back(raw[i]);
                }
            }
            return value;
        }
        at = end + 1;
    }
    return {};
}

// Both routes capture this, so every request to those paths calls Answer on this object.
FakeMusicService::FakeMusicService(FakeServer& server) : server_(server) {
    server_.Route(kInfoPath, [this](const RecordedRequest& r) { return Answer("info", r); });
    server_.Route(kDataPath, [this](const RecordedRequest& r) { return Answer("data", r); });
}

void FakeMusicService::AddSong(const ServiceSong& song) {
    {
        // Answer reads the song map from the server's handler threads, hence the lock. The routes
        // are added after the lock is dropped, since Route takes the server's own lock.
        std::lock_guard lock(mutex_);
        songs_[song.hash] = song;
    }
    Reply audio;
    audio.body = song.audio;
    audio.contentType = "audio/mpeg";
    // The reply is copied into the route, so replacing a song re-routes its audio with the new
    // bytes.
    server_.Route("/audio/" + song.hash + ".mp3", audio);
    if (!song.picture.empty()) {
        Reply picture;
        picture.body = song.picture;
        picture.contentType = "image/png";
        server_.Route("/pic/" + song.hash + ".png", picture);
    }
}

void FakeMusicService::SetRawAnswer(const std::string& endpoint, const std::string& hash, Reply reply) {
    std::lock_guard lock(mutex_);
    // The key is the endpoint and the hash with '|' between them. Answer checks this map before
    // the songs, so an override also answers for a hash that has no song.
    raw_[endpoint + "|" + hash] = std::move(reply);
}

std::string FakeMusicService::JsonEscape(const std::string& gbk) {
    const std::u16string units = codepage::MultiByteToWideChar(codepage::kGbk, gbk);
    std::string out;
    for (char16_t u : units) {
        switch (u) {
            case u'/':
                out += "\\/";
                break;
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\n':
                out += "\\n";
                break;
            default:
                if (u < 0x20 || u >= 0x7F)
                    out += "\\u" + Hex4(u);
                else
                    out.push_back(static_cast<char>(u));
        }
    }
    return out;
}

std::string FakeMusicService::AudioUrl(const std::string& hash) const {
    return server_.Url("/audio/" + hash + ".mp3");
}
std::string FakeMusicService::PictureUrl(const std::string& hash) const {
    return server_.Url("/pic/" + hash + ".png");
}
std::string FakeMusicService::DefaultPictureUrl() const {
    return server_.Url("/commendpic/20160923/20160923162707215688.png");
}

std::string FakeMusicService::SongInfoJson(const ServiceSong& song) const {
    // The file name joins singer and song name with " - " before escaping. The URL is escaped too,
    // so its slashes come out as "\/". fileSize is the audio's byte count.
    return "{\"status\":1,\"fileName\":\"" + JsonEscape(song.singer + " - " + song.name) + "\",\"url\":\"" +
           JsonEscape(AudioUrl(song.hash)) + "\",\"bitRate\":128,\"extName\":\"mp3\",\"timeLength\":3," +
           "\"fileSize\":" + std::to_string(song.audio.size()) + "}";
}

std::string FakeMusicService::SongDataJson(const ServiceSong& song) const {
    std::string img;
    // defaultPicture wins over picture bytes; with neither, img stays empty.
    if (song.defaultPicture)
        img = DefaultPictureUrl();
    else if (!song.picture.empty())
        img = PictureUrl(song.hash);
    // The hash is inserted unescaped.
    return "{\"status\":1,\"err_code\":0,\"data\":{\"hash\":\"" + song.hash +
           "\",\"timelength\":3000,\"img\":\"" + JsonEscape(img) + "\",\"author_name\":\"" +
           JsonEscape(song.singer) + "\",\"lyrics\":\"" + JsonEscape(song.lyrics) + "\",\"song_name\":\"" +
           JsonEscape(song.name) + "\",\"album_id\":\"0\"}}";
}

Reply FakeMusicService::Answer(const std::string& endpoint, const RecordedRequest& request) {
    // A request without a hash looks up the empty hash, both in the overrides and in the songs.
    const std::string hash = QueryValue(request.target, "hash");
    std::lock_guard lock(mutex_);
    if (auto raw = raw_.find(endpoint + "|" + hash); raw != raw_.end())
        return raw->second;
    Reply reply;
    // The two endpoints answer with different content types, and this holds for the not-found
    // bodies too.
    reply.contentType = endpoint == "info" ? "text/html; charset=utf-8" : "text/html";
    auto song = songs_.find(hash);
    if (song == songs_.end()) {
        reply.body = endpoint == "info" ? "{\"status\":0,\"url\":\"\"}"
                                        : "{\"status\":0,\"err_code\":20010,\"data\":[]}";
        return reply;
    }
    reply.body = endpoint == "info" ? SongInfoJson(song->second) : SongDataJson(song->second);
    return reply;
}

std::size_t FakeMusicService::Hits(const std::string& path) const {
    std::size_t hits = 0;
    // Matches the decoded path without its query, across all requests of any method since the last
    // ClearRequests.
    for (const RecordedRequest& r : server_.Requests())
        hits += r.path == path ? 1 : 0;
    return hits;
}

std::vector<std::string> FakeMusicService::HashesRequested(const std::string& path) const {
    std::vector<std::string> hashes;
    for (const RecordedRequest& r : server_.Requests())
        if (r.path == path)
            hashes.push_back(QueryValue(r.target, "hash"));
    return hashes;
}

}  // namespace testsupport
