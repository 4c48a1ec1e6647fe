// A web stream whose host name never resolves holds no one past its limits: the open ends at its own limit
// while the look-up still waits, and a download dropped while it looks its host up lets its owner go at
// once and calls back no more. The look-up is the test's own getaddrinfo (held_name.h), which libcurl's
// resolver threads call as well; the network's clock runs fast.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <tuple>

#include "platform/audio/audio_control.h"
#include "platform/audio/bass.h"
#include "platform/audio/url_download.h"
#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"
#include "tests/support/held_name.h"

namespace {

namespace audio = sonaro::audio;
using testsupport::HeldNames;

// Waits (in real time, with a generous bound) until a look-up of the held name has begun.
bool LookUpBegins(const HeldNames& names) {
    return testsupport::Eventually([&] { return names.Started() > 0; });
}

class WebStreamLookUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        audio::UseManualClock({"Manual output"});
        ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { audio::Shutdown(); }

    testsupport::FakeServer server_;
};

TEST_F(WebStreamLookUpTest, TheOpenEndsAtItsOwnLimitWhileTheLookUpWaits) {
    const testsupport::FastNetClock clock;
    HeldNames names;
    const std::string url = HeldNames::Url(server_.Port(), "/song.mp3");
    const auto ended = testsupport::UnlessStuck(names, [&] {
        const HSTREAM stream = BASS_StreamCreateURL(url.c_str(), 0, 0);
        return std::tuple{stream, BASS_ErrorGetCode(), names.Waiting()};
    });
    ASSERT_TRUE(ended) << "the open waited for the look-up to end";
    const auto& [stream, error, waiting] = *ended;
    EXPECT_EQ(stream, 0u);
    EXPECT_EQ(error, BASS_ERROR_TIMEOUT);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(names.Started(), 1);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(WebStreamLookUpTest, ADownloadDroppedWhileItLooksUpItsHostLetsGoAtOnceAndCallsBackNoMore) {
    HeldNames names;
    auto calls = std::make_shared<std::atomic<int>>(0);
    audio::UrlDownload::Callbacks callbacks;
    callbacks.onStart = [calls](int64_t) { ++*calls; };
    callbacks.onData = [calls](const char*, std::size_t) {
        ++*calls;
        return true;
    };
    callbacks.onEnd = [calls](bool) { ++*calls; };
    auto download = std::make_unique<audio::UrlDownload>(HeldNames::Url(server_.Port(), "/song.mp3"), 0,
                                                         std::move(callbacks));
    ASSERT_TRUE(LookUpBegins(names));
    const auto dropped = testsupport::UnlessStuck(names, [&] {
        download.reset();
        return names.Waiting();
    });
    ASSERT_TRUE(dropped) << "dropping the download waited for the look-up to end";
    EXPECT_EQ(*dropped, 1);
    EXPECT_EQ(calls->load(), 0);
    // Let go, the look-up finds the server, but nothing is asked of it and nothing is called back.
    names.Release();
    testsupport::Eventually([&] { return names.Waiting() == 0; });
    EXPECT_EQ(names.Waiting(), 0);
    EXPECT_EQ(calls->load(), 0);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

// Once the download has its connection, dropping it waits for its thread: the end is called back before
// the drop returns, and nothing of the download goes on behind its owner's back.
TEST_F(WebStreamLookUpTest, ADownloadDroppedOnceConnectedIsWaitedForAndEnds) {
    server_.Route("/song.mp3", testsupport::Reply{.body = "late", .stallMs = 120000});
    HeldNames names;
    names.Release();  // looked up at once, but looked up
    auto ends = std::make_shared<std::atomic<int>>(0);
    audio::UrlDownload::Callbacks callbacks;
    callbacks.onStart = [](int64_t) {};
    callbacks.onData = [](const char*, std::size_t) { return true; };
    callbacks.onEnd = [ends](bool) { ++*ends; };
    auto download = std::make_unique<audio::UrlDownload>(HeldNames::Url(server_.Port(), "/song.mp3"), 0,
                                                         std::move(callbacks));
    testsupport::Eventually([&] { return server_.RequestCount() > 0; });
    ASSERT_EQ(server_.RequestCount(), 1u) << "the download never reached the server";
    EXPECT_EQ(names.Started(), 1);
    download.reset();
    EXPECT_EQ(ends->load(), 1) << "the drop returned before the download ended";
}

}  // namespace
