// The updater's downloader against the fake server: whole, in pieces, resumed, restarted, refused, failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/download/downloader.h"
#include "tests/support/fake_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_server.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

// Each byte is (i * 131 + i / 251) & 0xFF, so the 256-byte cycle of i * 131 shifts by one every
// 251 bytes, and a piece written at the wrong offset shows up as a difference. For example, byte 1
// is 131, byte 2 is 262 & 0xFF = 6, and byte 251 is 32882 & 0xFF = 114.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    }
    return bytes;
}

// Compares without printing megabytes of bytes.
void ExpectFileHolds(const fs::path& path, const std::string& bytes) {
    const std::string held = ReadAll(path);
    // The sizes are checked first so the scan below never reads past either string. The ASSERT
    // also returns from this helper on a mismatch.
    ASSERT_EQ(held.size(), bytes.size());
    std::size_t first = 0;
    // This stops at the first unequal byte. When the contents match, first ends equal to the size.
    while (first < held.size() && held[first] == bytes[first]) {
        ++first;
    }
    EXPECT_EQ(first, held.size()) << "the first differing byte";
}

// The defaulted == lets EXPECT_EQ compare whole vectors of reports, in order.
struct Event {
    int event;
    std::int64_t value;
    bool operator==(const Event&) const = default;
};

// Records the reports, from the downloader's thread.
class Recorder {
  public:
    // The lambda captures this, so the Recorder must outlive any downloader that calls it. Only
    // the event and the third number are kept; the other arguments are ignored.
    download::EventCallback Callback() {
        return [this](int event, std::int64_t, std::int64_t value, std::int64_t, std::int64_t) {
            std::lock_guard lock(mutex_);
            events_.push_back({event, value});
            // Notifying while the lock is held wakes WaitFinal to re-run its predicate on the new
            // event.
            changed_.notify_all();
            return 0;
        };
    }
    // Waits up to 20 s for a final report (complete or failed).
    bool WaitFinal() {
        std::unique_lock lock(mutex_);
        // The predicate scans every recorded event, so a final report that arrived before the wait
        // began still ends it at once. After the 20 s timeout it returns false.
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] {
            for (const auto& e : events_) {
                if (e.event == download::kEventComplete || e.event == download::kEventFailed) {
                    return true;
                }
            }
            return false;
        });
    }
    std::vector<Event> Events() {
        // This returns a copy taken under the lock, so callers can inspect it while the
        // downloader's thread may still append.
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

class DownloaderTest : public ::testing::Test {
  protected:
    // Every task from this helper writes the same file in the temporary folder. Retries are 10 ms
    // apart, so the resume and failure cases finish quickly.
    download::TaskParam Task(const std::string& path) {
        download::TaskParam task;
        task.source = server_.Url(path);
        task.localFile = (folder_.Path() / "XXX.tmp").string();
        task.attempts = 5;
        task.retryDelayMs = 10;
        task.connectTimeoutMs = 5000;
        task.idleTimeoutMs = 5000;
        task.bufferBytes = 10240;
        task.callback = recorder_.Callback();
        return task;
    }
    fs::path Target() const { return folder_.Path() / "XXX.tmp"; }

    // The downloaders are locals in each test body, so they are destroyed before these members.
    // That keeps recorder_'s captured this valid for the downloader's thread.
    testsupport::FakeServer server_;
    testsupport::TempFolder folder_;
    Recorder recorder_;
};

TEST_F(DownloaderTest, AWholePackageInPiecesArrivesWithItsLengthAndCompletion) {
    const std::string package = Bytes(300000);
    testsupport::PackageServing serving;
    serving.pieceBytes = 65536;
    serving.pieceDelayMs = 5;
    testsupport::ServePackage(server_, "/package", package, serving);
    download::CurlDownloader downloader;
    ASSERT_TRUE(downloader.AddTask(Task("/package")));
    // The first task is still running here, so this second AddTask on the same downloader must be
    // refused.
    EXPECT_FALSE(downloader.AddTask(Task("/package"))) << "one task per downloader";
    ASSERT_TRUE(recorder_.WaitFinal());
    downloader.Stop();
    // The whole sequence must match exactly: each report, its order, and the value it carried.
    EXPECT_EQ(recorder_.Events(), (std::vector<Event>{{1, 0}, {3, 300000}, {4, 300000}}));
    ExpectFileHolds(Target(), package);
    EXPECT_EQ(downloader.DownloadedLength(), 300000);
    // The speed query counts the bytes since the last query, once.
    EXPECT_EQ(downloader.CurrentSpeed(), 300000);
    EXPECT_EQ(downloader.CurrentSpeed(), 0);
    // The downloaded file must not get the owner-execute permission.
    EXPECT_EQ(fs::status(Target()).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(DownloaderTest, AnAddressWithChineseCharactersIsSentAsPercentEncodedUtf8) {
    const std::string package = Bytes(5000);
    testsupport::ServePackage(server_, reinterpret_cast<const char*>(u8"/更新 包.bin"), package);
    download::TaskParam task = Task("/");
    // The source holds raw non-UTF-8 bytes, while the server's route is registered under the UTF-8
    // name. The request must still reach that route.
    task.source =
        server_.Url("/\xb8\xfc\xd0\xc2 \xb0\xfc.bin");  // GBK, as the version page's record gives it
    download::CurlDownloader downloader;
    ASSERT_TRUE(downloader.AddTask(task));
    ASSERT_TRUE(recorder_.WaitFinal());
    downloader.Stop();
    EXPECT_EQ(recorder_.Events().back(), (Event{4, 5000}));
    ExpectFileHolds(Target(), package);
    ASSERT_EQ(server_.RequestCount(), 1u);
    // The space is encoded as %20 too, not sent raw or as "+".
    EXPECT_EQ(server_.Requests()[0].target, "/%E6%9B%B4%E6%96%B0%20%E5%8C%85.bin");
}

TEST_F(DownloaderTest, ACutOffTransferResumesWhereTheFileEnds) {
    const std::string package = Bytes(200000);
    testsupport::PackageServing serving;
    // The first two requests are each cut after 70000 bytes. The first leaves 70000 bytes in the
    // file, and the second, ranged from 70000, ends at 140000. The third, ranged from 140000,
    // completes. That gives 3 requests, 2 of them ranged.
    serving.cutFirstRequests = 2;
    serving.cutAfter = 70000;
    auto seen = testsupport::ServePackage(server_, "/package", package, serving);
    download::CurlDownloader downloader;
    ASSERT_TRUE(downloader.AddTask(Task("/package")));
    ASSERT_TRUE(recorder_.WaitFinal());
    downloader.Stop();
    EXPECT_EQ(recorder_.Events(), (std::vector<Event>{{1, 0}, {3, 200000}, {4, 200000}}));
    ExpectFileHolds(Target(), package);
    EXPECT_EQ(seen->count, 3);
    EXPECT_EQ(seen->ranged, 2);
    EXPECT_EQ(seen->lastRangeStart, 140000);
}

// A server that answers the resumed request with 200 and the whole file (it ignores Range): the file starts
// again from its first byte instead of taking the whole file after the part it held.
TEST_F(DownloaderTest, AResumeAnsweredWithTheWholeFileStartsTheFileAgain) {
    const std::string package = Bytes(200000);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\nConnection: close\r\n\r\n";
    // Each response head announces 200000 bytes, but the first response sends only 70000 of them.
    testsupport::RawServer server({head + package.substr(0, 70000), head + package});
    download::TaskParam task = Task("/");
    task.source = server.Url("/package");
    download::CurlDownloader downloader;
    ASSERT_TRUE(downloader.AddTask(task));
    ASSERT_TRUE(recorder_.WaitFinal());
    downloader.Stop();
    EXPECT_EQ(recorder_.Events(), (std::vector<Event>{{1, 0}, {3, 200000}, {4, 200000}}));
    ExpectFileHolds(Target(), package);
    EXPECT_EQ(downloader.DownloadedLength(), 200000);
    // The ranged request's whole-file answer is not taken after the part: the download starts again from
    // byte 0, without a range.
    const auto requests = server.Requests();
    // This matches a whole header line exactly, as the server recorded it for that request.
    const auto asksFor = [&requests](std::size_t request, const std::string& line) {
        const auto& lines = requests[request].headerLines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_EQ(requests.size(), 3u);
    // The second request resumes after the 70000 bytes the first response left in the file.
    EXPECT_TRUE(asksFor(1, "Range: bytes=70000-"));
    for (const auto& line : requests[2].headerLines) {
        // rfind(..., 0) == 0 means the line starts with "Range:". No line of the third request may
        // start that way.
        EXPECT_NE(line.rfind("Range:", 0), 0u) << line;
    }
}

// Without a length the body is whole only with its last chunk: a chunked answer cut off inside its body on
// every attempt, or one that stalls there past the idle time-out, never completes.
TEST_F(DownloaderTest, AChunkedAnswerCutOffOrStalledNeverCompletes) {
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // "4e20" is the hexadecimal chunk size for the 20000 bytes that follow.
    const std::string chunk = "4e20\r\n" + Bytes(20000) + "\r\n";
    struct Case {
        const char* what;
        std::string answer;
        int holdOpenMs;
    };
    const Case cases[] = {
        {"cut off inside a chunk", head + chunk + chunk.substr(0, 5000), 0},
        {"cut off between chunks", head + chunk, 0},
        {"stalled inside a chunk", head + chunk + chunk.substr(0, 5000), 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RawServer server(c.answer);
        server.HoldOpen(c.holdOpenMs);
        // Each case gets its own server and Recorder, so the reports of one case never mix into
        // the next case's checks.
        Recorder recorder;
        download::TaskParam task = Task("/");
        task.source = server.Url("/package");
        task.attempts = 2;
        task.idleTimeoutMs = 1000;
        task.callback = recorder.Callback();
        download::CurlDownloader downloader;
        ASSERT_TRUE(downloader.AddTask(task));
        ASSERT_TRUE(recorder.WaitFinal());
        downloader.Stop();
        for (const auto& e : recorder.Events()) {
            EXPECT_NE(e.event, download::kEventComplete);
        }
        EXPECT_EQ(recorder.Events().back().event, download::kEventFailed);
    }
}

TEST_F(DownloaderTest, AnErrorStatusACutOffBodyAndARefusedAddressNeverComplete) {
    const std::string package = Bytes(100000);
    // Announces 100000 bytes and sends 30000, every time.
    testsupport::PackageServing lying;
    // The server announces the full length but never sends past 30000 bytes. Every attempt is cut
    // short at the same point, so the retries can't help.
    lying.neverPast = 30000;
    testsupport::ServePackage(server_, "/lying", package, lying);
    // The downloader must not follow this redirect to a local file.
    server_.Route("/moved", testsupport::Reply::Redirect("file:///etc/passwd"));
    server_.Route("/error", testsupport::Reply{500, "server error"});
    struct Case {
        const char* what;
        std::string source;
    };
    const Case cases[] = {
        {"404", server_.Url("/absent")},
        {"500", server_.Url("/error")},
        {"cut off on every attempt", server_.Url("/lying")},
        {"redirect to a file", server_.Url("/moved")},
        {"a file address", "file:///etc/passwd"},
        {"a file-server address", "ftp://127.0.0.1:1/package"},
        {"nothing listening", "http://127.0.0.1:1/package"},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        download::TaskParam task = Task("/");
        task.source = c.source;
        // Two attempts keep the refused and failing cases short while still exercising one retry.
        task.attempts = 2;
        task.callback = recorder.Callback();
        download::CurlDownloader downloader;
        ASSERT_TRUE(downloader.AddTask(task));
        ASSERT_TRUE(recorder.WaitFinal()) << c.what;
        downloader.Stop();
        const auto events = recorder.Events();
        for (const auto& e : events) {
            EXPECT_NE(e.event, download::kEventComplete) << c.what;
        }
        EXPECT_EQ(events.back().event, download::kEventFailed) << c.what;
    }
}

TEST_F(DownloaderTest, ALinkInTheDownloadFilesPlaceIsNotFollowed) {
    testsupport::ServePackage(server_, "/package", Bytes(1000));
    const fs::path victim = folder_.Path() / "victim";
    std::ofstream(victim) << "keep";
    // The download's target path is a link to a file that must keep its contents.
    fs::create_symlink(victim, Target());
    download::CurlDownloader downloader;
    ASSERT_TRUE(downloader.AddTask(Task("/package")));
    ASSERT_TRUE(recorder_.WaitFinal());
    downloader.Stop();
    // The only report is one event with value 0. The server saw no request, so the file check
    // happens before any connection.
    EXPECT_EQ(recorder_.Events(), (std::vector<Event>{{2, 0}}));
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(DownloaderTest, StoppingARunningDownloadEndsItWithoutAReport) {
    testsupport::PackageServing slow;
    // At 1000 bytes every 200 ms, the 100000-byte package takes about 20 s. The download is still
    // running when it is stopped.
    slow.pieceBytes = 1000;
    slow.pieceDelayMs = 200;
    testsupport::ServePackage(server_, "/slow", Bytes(100000), slow);
    auto downloader = std::make_unique<download::CurlDownloader>();
    ASSERT_TRUE(downloader->AddTask(Task("/slow")));
    // This polls every 10 ms for up to 5 s, until the first bytes arrive.
    for (int i = 0; i < 500 && downloader->DownloadedLength() == 0; ++i) {
        usleep(10000);
    }
    ASSERT_GT(downloader->DownloadedLength(), 0);
    const auto before = std::chrono::steady_clock::now();
    downloader.reset();
    // Destroying the downloader must end the transfer well before the remaining bytes could
    // arrive.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    // These events are read after the downloader is destroyed, so no later report can slip in
    // unseen.
    for (const auto& e : recorder_.Events()) {
        EXPECT_NE(e.event, download::kEventComplete);
        EXPECT_NE(e.event, download::kEventFailed);
    }
}

}  // namespace
