#pragma once
// The music service's song endpoints on a FakeServer, in the shapes the service answers with:
//  - GET /app/i/getSongInfo.php?hash=H&cmd=playInfo: the song info, whose "url" names the song's MP3 on this
//    same server ("http:\/\/127.0.0.1:P\/audio\/H.mp3");
//  - GET /yy/index.php?r=play/getdata&hash=H: the song data, compact JSON with "\/" and "\u" escapes, the
//    artist picture address in "img" and the lyrics as one escaped field with "\r\n" line ends;
//  - GET /audio/H.mp3 and /pic/H.png: the song's bytes and its artist picture.
// Texts given to it (singer, song name, lyrics) are GBK, as the player holds them; the answers carry them
// as "\u" escapes. Unknown hashes get the service's "not found" answers.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/fake_server.h"

namespace testsupport {

struct ServiceSong {
    std::string hash;
    std::string singer;  // GBK
    std::string name;    // GBK
    std::string lyrics;  // GBK, lines separated by CR LF
    std::string audio;   // MP3 bytes served at /audio/<hash>.mp3
    // The artist picture: its bytes served at /pic/<hash>.png and named in "img"; with defaultPicture the
    // answer names the service's own default picture instead, and with no bytes (and no default) "img" is "".
    std::string picture;
    bool defaultPicture = false;
};

class FakeMusicService {
  public:
    explicit FakeMusicService(FakeServer& server);

    // Adds (or replaces) a song and routes its audio and picture.
    void AddSong(const ServiceSong& song);
    // Replaces the answer body of one endpoint for one hash ("info" or "data"), for malformed answers.
    void SetRawAnswer(const std::string& endpoint, const std::string& hash, Reply reply);

    // The answers as the service writes them.
    std::string SongInfoJson(const ServiceSong& song) const;
    std::string SongDataJson(const ServiceSong& song) const;
    std::string AudioUrl(const std::string& hash) const;
    std::string PictureUrl(const std::string& hash) const;
    // The default picture's address under this server (as SONARO_SERVICE_BASE makes it).
    std::string DefaultPictureUrl() const;

    // A GBK text as a JSON string body: "\uXXXX" for every non-ASCII character, "\/" for "/", "\"", "\\",
    // "\r" and "\n" escaped.
    static std::string JsonEscape(const std::string& gbk);

    // Requests seen by path ("/app/i/getSongInfo.php", "/yy/index.php", "/audio/H.mp3", ...), and the hash
    // query values of the requests to one path, in order.
    std::size_t Hits(const std::string& path) const;
    std::vector<std::string> HashesRequested(const std::string& path) const;

  private:
    Reply Answer(const std::string& endpoint, const RecordedRequest& request);
    FakeServer& server_;
    std::map<std::string, ServiceSong> songs_;
    std::map<std::string, Reply> raw_;
    mutable std::mutex mutex_;
};

// The value of one query parameter of a request target ("" when absent), percent escapes decoded.
std::string QueryValue(const std::string& target, const std::string& name);

}  // namespace testsupport
