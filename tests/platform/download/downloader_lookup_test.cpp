// Stopping the updater's download while it looks up a host name that never answers lets the caller (the
// window closing the updater) go at once, and nothing is reported after. The look-up is the test's own
// getaddrinfo (held_name.h), which libcurl's resolver threads call as well.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "platform/download/downloader.h"
#include "tests/support/fake_server.h"
#include "tests/support/held_name.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::HeldNames;

TEST(DownloaderLookUpTest, StoppingWhileTheHostIsLookedUpLetsGoAtOnceAndReportsNoMore) {
    testsupport::FakeServer server;
    server.Route("/package", testsupport::Reply{.body = "package"});
    testsupport::TempFolder folder;
    HeldNames names;
    auto reports = std::make_shared<std::atomic<int>>(0);
    download::TaskParam task;
    task.source = HeldNames::Url(server.Port(), "/package");
    task.localFile = (folder.Path() / "XXX.tmp").string();
    task.callback = [reports](int, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
        ++*reports;
        return 0;
    };
    auto downloader = std::make_unique<download::CurlDownloader>();
    ASSERT_TRUE(downloader->AddTask(task));
    testsupport::Eventually([&] { return names.Started() > 0; });
    ASSERT_EQ(names.Started(), 1);
    const int reportedBefore = reports->load();  // "started"
    EXPECT_EQ(reportedBefore, 1);

    const auto stopped = testsupport::UnlessStuck(names, [&] {
        downloader.reset();
        return names.Waiting();
    });
    ASSERT_TRUE(stopped) << "stopping waited for the look-up to end";
    EXPECT_EQ(*stopped, 1);
    // Let go, the look-up finds the server, but nothing is fetched and nothing is reported.
    names.Release();
    testsupport::Eventually([&] { return names.Waiting() == 0; });
    EXPECT_EQ(names.Waiting(), 0);
    EXPECT_EQ(reports->load(), reportedBefore);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// True when this process holds the file open.
bool HeldOpen(const std::filesystem::path& file) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == file)
            return true;
    }
    return false;
}

// Once the download has its connection, stopping it waits for its thread: when Stop returns, the thread is
// done with the transfer and the file, and nothing writes the file behind the updater's back.
TEST(DownloaderLookUpTest, StoppingOnceConnectedWaitsUntilTheFileIsClosed) {
    testsupport::FakeServer server;
    server.Route("/package", testsupport::Reply{.body = "package", .stallMs = 120000});
    testsupport::TempFolder folder;
    HeldNames names;
    names.Release();  // looked up at once, but looked up
    download::TaskParam task;
    task.source = HeldNames::Url(server.Port(), "/package");
    const std::filesystem::path file = folder.Path() / "XXX.tmp";
    task.localFile = file.string();
    task.callback = [](int, std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return 0; };
    download::CurlDownloader downloader;
    ASSERT_TRUE(downloader.AddTask(task));
    testsupport::Eventually([&] { return server.RequestCount() > 0; });
    ASSERT_EQ(server.RequestCount(), 1u) << "the download never reached the server";
    EXPECT_EQ(names.Started(), 1);
    ASSERT_TRUE(HeldOpen(file)) << "the download's file is not open while it runs";
    downloader.Stop();
    EXPECT_FALSE(HeldOpen(file)) << "Stop returned while the download still had its file open";
}

}  // namespace
