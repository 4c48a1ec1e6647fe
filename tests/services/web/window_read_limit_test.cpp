// The reads that hold the window thread (the plain read, the song info, the song data, the artist picture and
// the version page) end within the window's limit in all, however slowly a service sends: here one byte
// every two seconds without end, on a transport clock that runs fast so the limit passes in a moment.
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

namespace {

constexpr const char* kSlowHash = "5A0E3B0E9B9B1D4B2E7C0B1E4B8F0C11";
constexpr const char* kPictureHash = "6A0E3B0E9B9B1D4B2E7C0B1E4B8F0C22";

testsupport::Reply Trickle() {
    testsupport::Reply reply;
    reply.body = "{\"status\":1,\"url\":\"http:\\/\\/127.0.0.1\\/x.mp3\",\"img\":\"\",\"data\":\"...\"}";
    reply.endless = true;
    reply.trickleBytes = 1;
    reply.trickleDelayMs = testsupport::RealMs(2000);
    return reply;
}

class WindowReadLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        net::SetTimeoutLimit(0);
        setenv(defaults::kServiceBaseVariable, server_.BaseUrl().c_str(), 1);
        setenv(defaults::kVersionUrlVariable, server_.Url("/version.html").c_str(), 1);
        server_.Route("/version.html", Trickle());
        server_.Route("/page", Trickle());
        service_.SetRawAnswer("info", kSlowHash, Trickle());
        service_.SetRawAnswer("data", kSlowHash, Trickle());
        // The song data names the picture at once; the picture itself trickles.
        service_.AddSong({kPictureHash, "歌手", "歌名", "", "", testsupport::PngBytes(4, 4, 0x336699)});
        server_.Route("/pic/" + std::string(kPictureHash) + ".png", Trickle());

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

    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
    std::string hash_;
    std::string picture_ = "not set";
    std::vector<std::string> fields_;
};

TEST_F(WindowReadLimitTest, ASlowServiceHoldsNoReadLongerThanTheWindowsLimit) {
    struct Case {
        const char* name;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"plain read", [this] { net::HttpReadFile(server_.Url("/page")); }},
        {"song info", [] { EXPECT_EQ(FetchSongPlayUrl(kSlowHash), ""); }},
        {"song data", [] { FetchSongData({kSlowHash}); }},
        {"artist picture",
         [this] {
             hash_ = kPictureHash;
             ShowArtistPicture();
             EXPECT_EQ(picture_, "");
         }},
        {"version page", [] { version::ReadVersionPage(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t requestsBefore = server_.RequestCount();
        testsupport::FastNetClock clock;
        c.read();
        const long long held = clock.Elapsed();
        EXPECT_LE(held, net::kWindowReadLimitMs + 5000);
        // The read did go out and wait for the service: the limit is no shorter than the service needs.
        EXPECT_GE(held, net::kWindowReadLimitMs - 2000);
        EXPECT_GT(server_.RequestCount(), requestsBefore);
    }
}

}  // namespace
