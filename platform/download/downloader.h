#pragma once
// The updater's file downloader: one task at a time, fetched by libcurl on a thread of its own into a local
// file, resuming with a Range request after a transfer is cut off, where the server allows it.
//
// Lifecycle: a Downloader is idle until AddTask; the task runs on the downloader's thread and reports through
// the task's callback, on that thread. Destroying the downloader aborts a running task and waits for its
// thread, unless that thread is looking a host name up, which may not answer for long: it is then left to end
// on its own and reports nothing more. DownloadedLength and CurrentSpeed may be called from any thread.
//
// Reports (the callback's first argument; the value is its third):
//   1 started, 3 the total length is known (value: bytes; 0 when the server names no length),
//   4 complete: the whole body arrived with a success status and the file is closed,
//   2 failed: an HTTP error, a transfer cut off more often than the attempts allow, a refused address, an
//     unwritable file, or more than kMaxDownloadBytes. Nothing follows 2, and an abort reports nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace download {

inline constexpr int kEventStarted = 1;
inline constexpr int kEventFailed = 2;
inline constexpr int kEventTotalKnown = 3;
inline constexpr int kEventComplete = 4;

inline constexpr std::int64_t kMaxDownloadBytes = std::int64_t(1) << 30;

using EventCallback = std::function<int(int event, std::int64_t arg2, std::int64_t value, std::int64_t arg4,
                                        std::int64_t arg5)>;

// The task record: twenty members in their order. This downloader reads the source (2), the local file (3),
// the attempts (6), the connect time-out (8), the idle time-out (10: no byte for that long ends an attempt),
// the delay between attempts (11), the receive buffer size (12; never below 512 KB, for speed) and the
// callback (15). Members 4 and 5 (a file server's login) are never sent: only http and https are fetched. The
// others are kept as given.
struct TaskParam {
    int setting1 = 1;                                              // 1
    std::string source;                                            // 2: http:// or https:// address (GBK)
    std::string localFile;                                         // 3: GBK path (see platform/files)
    std::string user = "anonymous";                                // 4
    std::string password = "guest@example.com";                    // 5
    int attempts = 1;                                              // 6
    int setting7 = 0;                                              // 7
    int connectTimeoutMs = 20000;                                  // 8
    int setting9 = 20000;                                          // 9
    int idleTimeoutMs = 20000;                                     // 10
    int retryDelayMs = 1000;                                       // 11
    int bufferBytes = 20480;                                       // 12
    int setting13 = 1024;                                          // 13
    int setting14 = 0;                                             // 14
    EventCallback callback;                                        // 15
    std::string text16;                                            // 16
    int setting17 = 1;                                             // 17
    std::string extensions = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm";  // 18
    std::string text19;                                            // 19
    std::string text20;                                            // 20
};

// What the updater asks of a downloader (tests put a driven one in its place).
class Downloader {
  public:
    virtual ~Downloader() = default;
    // Starts the task in the background and returns at once. False when a task was already added.
    virtual bool AddTask(const TaskParam& task) = 0;
    // Bytes in the local file so far (a resumed transfer counts what the file already held).
    virtual std::int64_t DownloadedLength() = 0;
    // Bytes received since the previous call: polled once a second, the rate in bytes per second.
    virtual std::int64_t CurrentSpeed() = 0;
};

class CurlDownloader final : public Downloader {
  public:
    CurlDownloader();
    ~CurlDownloader() override;
    CurlDownloader(const CurlDownloader&) = delete;
    CurlDownloader& operator=(const CurlDownloader&) = delete;

    bool AddTask(const TaskParam& task) override;
    std::int64_t DownloadedLength() override;
    std::int64_t CurrentSpeed() override;

    // Aborts a running task and waits for its thread (see above); nothing is reported after it returns.
    void Stop();

  private:
    struct Core;
    struct Attempt;
    static void Run(const std::shared_ptr<Core>& core, TaskParam task);

    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace download
