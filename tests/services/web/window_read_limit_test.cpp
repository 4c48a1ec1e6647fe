// The reads that hold the window thread (the plain read, the song info, the song data, the artist picture and
// the version page) end within the window's limit in all, however long a service keeps sending: here each
// answer keeps coming, never slowly enough for an idle time-out, and would come whole only twice the limit
// later, on a transport clock that runs fast so the limit passes in a moment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/net/calls.h"
#include "platform/net/transport.h"
#include "services/defaults/defaults.h"
#include "services/music/music_client.h"
#include "services/version/version.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"
#include "tests/support/png_bytes.h"
#include "tests/support/slow_reply.h"

namespace {

constexpr const char* kSlowHash = "5A0E3B0E9B9B1D4B2E7C0B1E4B8F0C11";
constexpr const char* kPictureHash = "6A0E3B0E9B9B1D4B2E7C0B1E4B8F0C22";
const std::string kPicturePath = std::string("/pic/") + kPictureHash + ".png";
const std::string kInfoPath = "/app/i/getSongInfo.php";
const std::string kDataPath = "/yy/index.php";

// The service reads' idle time-out (10 s) lies 8 s past the answers' longest pause (2 s): on a clock five
// times as fast as the real one those are 1.6 s of real time, and so is the room left to the window thread
// to see the limit run out, so a busy machine's delays change nothing.
constexpr int kSpeed = 5;
// Whole, each answer would take twice the window's limit: a read left without that limit would be seen
// holding the window far past it, with the whole answer. Only the first piece comes at once.
constexpr int kWholeMs = 2 * net::kWindowReadLimitMs;

const std::string kPage(3000, 'p');
const std::string kVersionPage(3000, 'v');
const std::string kSongData = "{\"status\":1,\"data\":{\"lyrics\":\"" + std::string(3000, 'l') + "\"}}";
// The address comes last, so the part that arrives names none.
const std::string kSongInfo =
    "{\"status\":1,\"note\":\"" + std::string(3000, 'n') + "\",\"url\":\"http:\\/\\/127.0.0.1\\/x.mp3\"}";
const std::string kPicture = testsupport::PngBytes(32, 32, 0x336699);

testsupport::Reply Slow(const std::string& body) {
    return testsupport::Slowly({.body = body}, kWholeMs, kSpeed);
}

class WindowReadLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The transport starts (loads the HTTP library) once per process, before the first read: no wait
        // for the service, so it happens before any clock runs.
        ASSERT_TRUE(net::TransportAvailable());
        net::SetTimeoutLimit(0);
        setenv(defaults::kServiceBaseVariable, server_.BaseUrl().c_str(), 1);
        setenv(defaults::kVersionUrlVariable, server_.Url("/version.html").c_str(), 1);
        server_.Route("/version.html", Slow(kVersionPage));
        server_.Route("/page", Slow(kPage));
        service_.SetRawAnswer("info", kSlowHash, Slow(kSongInfo));
        service_.SetRawAnswer("data", kSlowHash, Slow(kSongData));
        // The song data names the picture at once; the picture itself comes slowly.
        service_.AddSong({kPictureHash, "歌手", "歌名", "", "", kPicture});
        server_.Route(kPicturePath, Slow(kPicture));

        MusicHost host;
        host.currentIndex = [] { return 1; };
        host.currentName = [] { return std::string("歌手 - 歌名"); };
        host.playingHash = [this] { return hash_; };
        host.openListHashes = [] { return nullptr; };
        host.setLyricsTimerPeriod = [](int) {};
        host.setArtistPicture = [this](std::string bytes) { picture_ = std::move(bytes); };
        host.desktopLyricsCreated = [] { return false; };
        host.setDesktopLyricsText = [](const std::string&) {};
        host.songDataFields = [this]() -> std::vector<std::string>& { return fields_; };
        SetMusicHost(std::move(host));
    }
    void TearDown() override {
        SetMusicHost({});
        unsetenv(defaults::kServiceBaseVariable);
        unsetenv(defaults::kVersionUrlVariable);
    }
    std::vector<std::string> PathsAsked() const {
        std::vector<std::string> paths;
        for (const testsupport::RecordedRequest& r : server_.Requests())
            paths.push_back(r.path);
        return paths;
    }

    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
    std::string hash_;
    std::string picture_ = "not set";
    std::vector<std::string> fields_;
};

TEST_F(WindowReadLimitTest, ASlowServiceHoldsNoReadLongerThanTheWindowsLimit) {
    struct Case {
        const char* name;
        std::function<std::string()> read;  // what the caller is left with
        std::vector<std::string> asked;     // the requests that went out, in order
        // The answer, for a caller that keeps what arrived; "" for one that keeps nothing of a cut answer.
        std::string answer;
    };
    const Case cases[] = {
        {"plain read", [this] { return net::HttpReadFile(server_.Url("/page")); }, {"/page"}, kPage},
        {"song info", [] { return FetchSongPlayUrl(kSlowHash); }, {kInfoPath}, ""},
        {"song data", [] { return FetchSongData({kSlowHash}); }, {kDataPath}, kSongData},
        {"artist picture",
         [this] {
             hash_ = kPictureHash;
             ShowArtistPicture();
             return picture_;
         },
         {kDataPath, kPicturePath},
         ""},
        {"version page", [] { return version::ReadVersionPage(); }, {"/version.html"}, kVersionPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.ClearRequests();
        testsupport::FastNetClock clock(kSpeed);
        const std::string got = c.read();
        // The waits ended where the limit ran out, not before: the read did wait for the service, and the
        // limit is no shorter than the window's.
        const long long held = clock.WaitsEnded();
        EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
        EXPECT_LE(held, net::kWindowReadLimitMs + 8000);
        EXPECT_EQ(PathsAsked(), c.asked);
        // The answer was cut off: a caller that keeps what arrived has its first piece, not all of it.
        if (c.answer.empty()) {
            EXPECT_TRUE(got.empty()) << got.size() << " bytes: " << got.substr(0, 40);
        } else {
            EXPECT_FALSE(got.empty());
            EXPECT_LT(got.size(), c.answer.size());
            EXPECT_EQ(got, c.answer.substr(0, got.size()));
        }
    }
}

}  // namespace
