#pragma once
// The music service's search endpoint for tests, on a FakeServer: "/song_search_v2" answers a UTF-8 JSON
// text in the service's shape (status, data, lists of entries with many fields around "FileName" and
// "HQFileHash"; names with markup and escapes as the service sends them). A page size of N answers the first
// N songs of the catalogue, as the service pages through its results.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_server.h"

namespace testsupport {

// One song as the service lists it (UTF-8). An empty hash is sent as "HQFileHash":"" (no high-quality file).
struct FakeSong {
    std::string singer;
    std::string songName;
    std::string hash;
};

// The answer text for these songs, in the service's shape.
std::string SearchAnswerJson(const std::vector<FakeSong>& songs);

// Songs "歌手<k> - 歌<k>" with 32-digit hexadecimal hashes, for k = first .. first + count - 1.
std::vector<FakeSong> NumberedSongs(int count, int first = 1);

class FakeSearchService {
  public:
    explicit FakeSearchService(FakeServer& server);

    // What the service knows; each answer is built from it at request time.
    void SetCatalogue(std::vector<FakeSong> songs);
    // A scripted answer (status, body, cut short...) in place of the catalogue's, until cleared.
    void SetReply(std::optional<Reply> reply);

    // The page sizes of the search requests seen, in order (from the recorded targets).
    std::vector<std::string> PageSizes() const;
    // The targets (path and query) of the search requests seen.
    std::vector<std::string> Targets() const;

  private:
    FakeServer& server_;
    mutable std::mutex mutex_;
    std::vector<FakeSong> catalogue_;
    std::optional<Reply> reply_;
};

}  // namespace testsupport
