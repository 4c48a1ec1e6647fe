/*
 * Builds search answers in the service's JSON shape and serves them from a FakeServer route.
 * FakeSearchService registers a handler for the search path when it is constructed. On each
 * request the handler, under the object's mutex, returns the scripted Reply if one is set, and
 * otherwise the first pagesize songs of the catalogue. Targets and PageSizes read the FakeServer's
 * recorded requests instead of keeping state of their own.
 */
#include "tests/support/search_service.h"

#include <cstdio>

namespace testsupport {

namespace {

constexpr const char* kPath = "/song_search_v2";

// Matches only a parameter preceded by '&', so one that directly follows '?' is not found; the
// value runs to the next '&' or to the end. Example: "?keyword=a&pagesize=30&page=1" gives "30",
// and a missing name gives an empty string.
std::string QueryValue(const std::string& target, const std::string& name) {
    const std::string key = "&" + name + "=";
    std::size_t at = target.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    return target.substr(at, target.find('&', at) - at);
}

// Four 8-digit upper-case hex fields make 32 digits, and three of them vary with k, so different k
// give different hashes.
std::string Hex32(int k) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08X%08X%08X%08X", 0xC0FFEE00u + k, 0x5EA2C400u ^ k, 0x0A0B0C0Du,
                  k);
    return buffer;
}

}  // namespace

// Pagesize, total and chinesecount are all songs.size(); three songs give 3 for each.
std::string SearchAnswerJson(const std::vector<FakeSong>& songs) {
    std::string json =
        "{\"status\":1,\"error_code\":0,\"error_msg\":\"\",\"data\":{\"page\":1,\"pagesize\":" +
        std::to_string(songs.size()) + ",\"total\":" + std::to_string(songs.size()) +
        ",\"correctiontip\":\"\",\"istagresult\":0,\"allowerr\":0,\"tab\":\"全部\",\"lists\":[";
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const FakeSong& s = songs[i];
        if (i > 0)
            json += ",";
        // The fields of one entry in the order the service sends them: the song name first, the file name
        // (singer " - " song) and the hashes later, each followed by further fields.
        json += "{\"SongName\":\"<em>" + s.songName + "</em>\",\"OriSongName\":\"" + s.songName +
                "\",\"FileName\":\"" + s.singer + " - " + s.songName + "\",\"SingerName\":\"<em>" + s.singer +
                "</em>\",\"SingerId\":[" + std::to_string(1000 + i) + "],\"AlbumName\":\"专辑\\/" +
                std::to_string(i) + "\",\"Duration\":" + std::to_string(180 + i % 120) + ",\"FileHash\":\"" +
                std::string(32, 'F') + "\",\"FileSize\":4309104,\"HQFileHash\":\"" + s.hash +
                "\",\"HQFileSize\":10770898,\"SQFileHash\":\"\",\"Privilege\":8,\"MixSongID\":\"" +
                std::to_string(32000000 + i) + "\",\"Grp\":[]}";
    }
    json += "],\"chinesecount\":" + std::to_string(songs.size()) + "},\"errcode\":0}";
    return json;
}

// Example: NumberedSongs(2, 5) gives singers 歌手5 and 歌手6 with songs 歌5 and 歌6; a count of 0 or
// less gives none.
std::vector<FakeSong> NumberedSongs(int count, int first) {
    std::vector<FakeSong> songs;
    for (int k = first; k < first + count; ++k)
        songs.push_back({"歌手" + std::to_string(k), "歌" + std::to_string(k), Hex32(k)});
    return songs;
}

FakeSearchService::FakeSearchService(FakeServer& server) : server_(server) {
    server_.Route(kPath, [this](const RecordedRequest& request) {
        // Holding mutex_ while the answer is built keeps SetCatalogue and SetReply from changing
        // the catalogue or reply halfway through a request.
        std::lock_guard lock(mutex_);
        if (reply_)
            return *reply_;
        // Only the leading decimal digits count, so a missing or non-numeric size gives an empty
        // list and a size past the catalogue gives all of it. Example: "2x" with five songs serves
        // the first two.
        const std::string size = QueryValue(request.target, "pagesize");
        std::size_t n = 0;
        for (char c : size) {
            if (c < '0' || c > '9')
                break;
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        std::vector<FakeSong> page(catalogue_.begin(),
                                   catalogue_.begin() + static_cast<long>(std::min(n, catalogue_.size())));
        Reply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = SearchAnswerJson(page);
        return reply;
    });
}

void FakeSearchService::SetCatalogue(std::vector<FakeSong> songs) {
    std::lock_guard lock(mutex_);
    catalogue_ = std::move(songs);
}

void FakeSearchService::SetReply(std::optional<Reply> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

// Matches the recorded path exactly, so requests to other routes on the same server are left out;
// the order is the server's recording order.
std::vector<std::string> FakeSearchService::Targets() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server_.Requests())
        if (request.path == kPath)
            targets.push_back(request.target);
    return targets;
}

// Each entry is the parameter's raw text, empty when QueryValue finds none in that target.
std::vector<std::string> FakeSearchService::PageSizes() const {
    std::vector<std::string> sizes;
    for (const std::string& target : Targets())
        sizes.push_back(QueryValue(target, "pagesize"));
    return sizes;
}

}  // namespace testsupport
