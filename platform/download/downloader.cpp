#include "platform/download/downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/net/look_up_watch.h"
#include "platform/net/transport.h"

namespace download {

namespace {

// libcurl hands the body over in pieces of at most 16 KB, and a small receive buffer means a poll and a read
// for every few KB: a local 50 MB package then spends most of its time in system calls. The receive buffer
// is at least this large, and the bytes reach the file in writes of this size, or sooner when they have
// waited this long, so the file's length (the progress shown once a second) keeps up on a slow line.
constexpr std::size_t kMinReceiveBytes = std::size_t(512) << 10;
constexpr std::size_t kWriteBatchBytes = std::size_t(1) << 20;
constexpr std::chrono::milliseconds kWriteBatchAge{200};

}  // namespace

// What the download thread uses: shared with it, as it may outlive the downloader.
struct CurlDownloader::Core {
    std::atomic<bool> abort{false};
    std::atomic<std::int64_t> downloaded{0};
    std::atomic<std::int64_t> sinceQuery{0};
    // Held (its mutex) while the task's callback runs; knows whether the downloader is gone.
    net::LookUpWatch watch;
    std::condition_variable wake;  // an abort ends the wait before a retry

    void Report(const TaskParam& task, int event, std::int64_t value) {
        std::lock_guard lock(watch.mutex);
        if (task.callback && !abort && !watch.Dropped()) {
            task.callback(event, 0, value, 0, 0);
        }
    }

    bool WaitBeforeRetry(int ms) {
        std::unique_lock lock(watch.mutex);
        wake.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0), [this] { return abort.load(); });
        return !abort;
    }
};

// One transfer of the task, from `offset` on.
struct CurlDownloader::Attempt {
    Core* owner = nullptr;
    const TaskParam* task = nullptr;
    CURL* curl = nullptr;
    int fd = -1;
    std::int64_t offset = 0;   // bytes the file held when this attempt began
    std::int64_t written = 0;  // bytes this attempt took in; the last `pending` of them not yet in the file
    std::string pending;
    std::chrono::steady_clock::time_point pendingSince;
    bool* totalReported = nullptr;
    bool tooLarge = false;
    bool writeFailed = false;

    static size_t OnData(char* data, size_t size, size_t count, void* self) {
        return static_cast<Attempt*>(self)->Write(data, size * count);
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        Attempt* attempt = static_cast<Attempt*>(self);
        // Bytes held back while the line is idle still reach the file.
        if (attempt->owner->abort || !attempt->FlushIfDue()) {
            return 1;
        }
        return 0;
    }

    size_t Write(const char* data, size_t length) {
        if (written == 0) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            if (offset > 0 && status == 200) {
                // The range was not honoured: the body starts at byte 0.
                if (ftruncate(fd, 0) != 0) {
                    writeFailed = true;
                    return 0;
                }
                offset = 0;
            }
            if (!*totalReported) {
                curl_off_t remaining = -1;
                curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remaining);
                *totalReported = true;
                owner->Report(*task, kEventTotalKnown, remaining >= 0 ? offset + remaining : 0);
            }
        }
        if (offset + written + static_cast<std::int64_t>(length) > kMaxDownloadBytes) {
            tooLarge = true;
            return 0;
        }
        if (pending.empty()) {
            pendingSince = std::chrono::steady_clock::now();
        }
        pending.append(data, length);
        written += static_cast<std::int64_t>(length);
        owner->sinceQuery += static_cast<std::int64_t>(length);
        return FlushIfDue() ? length : 0;
    }

    bool FlushIfDue() {
        if (pending.empty() || (pending.size() < kWriteBatchBytes &&
                                std::chrono::steady_clock::now() - pendingSince < kWriteBatchAge)) {
            return true;
        }
        return Flush();
    }

    // Puts the bytes taken in so far into the file; false (and writeFailed) when the file refuses them.
    bool Flush() {
        const std::int64_t at = offset + written - static_cast<std::int64_t>(pending.size());
        std::size_t done = 0;
        while (done < pending.size()) {
            const ssize_t put =
                pwrite(fd, pending.data() + done, pending.size() - done, static_cast<off_t>(at + done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                writeFailed = true;
                return false;
            }
            done += static_cast<std::size_t>(put);
        }
        pending.clear();
        owner->downloaded = offset + written;
        return true;
    }
};

CurlDownloader::CurlDownloader() : core_(std::make_shared<Core>()) {}

CurlDownloader::~CurlDownloader() {
    Stop();
}

void CurlDownloader::Stop() {
    {
        std::lock_guard lock(core_->watch.mutex);
        core_->abort = true;
    }
    core_->wake.notify_all();
    // An aborted transfer ends at once, unless it is looking a host name up: libcurl then waits for the
    // look-up to end, however long that takes. Such a thread is left to end on its own.
    core_->watch.EndThread(thread_);
}

bool CurlDownloader::AddTask(const TaskParam& task) {
    if (thread_.joinable() || core_->abort) {
        return false;
    }
    // libcurl is started once before any download thread runs.
    net::TransportAvailable();
    thread_ = std::thread([core = core_, task] {
        Run(core, task);
        core->watch.Finished();
    });
    return true;
}

std::int64_t CurlDownloader::DownloadedLength() {
    return core_->downloaded;
}

std::int64_t CurlDownloader::CurrentSpeed() {
    return core_->sinceQuery.exchange(0);
}

void CurlDownloader::Run(const std::shared_ptr<Core>& core, TaskParam task) {
    const std::string url = net::EncodeUrl(codepage::GbkToUtf8(task.source));
    if (!net::IsHttpUrl(url)) {
        core->Report(task, kEventFailed, 0);
        return;
    }
    const std::filesystem::path target = files::ToNativePath(task.localFile);
    // Never through a link put in the file's place.
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        core->Report(task, kEventFailed, 0);
        return;
    }
    core->downloaded = 0;
    core->Report(task, kEventStarted, 0);

    bool totalReported = false;
    bool restartedAfter416 = false;
    std::int64_t offset = 0;
    const int attempts = task.attempts > 0 ? task.attempts : 1;
    bool complete = false;
    bool failed = false;
    for (int attempt = 0; attempt < attempts && !complete && !failed && !core->abort; ++attempt) {
        if (attempt > 0 && !core->WaitBeforeRetry(task.retryDelayMs)) {
            break;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            failed = true;
            break;
        }
        Attempt state;
        state.owner = core.get();
        state.task = &task;
        state.curl = curl;
        state.fd = fd;
        state.offset = offset;
        state.totalReported = &totalReported;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(task.connectTimeoutMs > 0 ? task.connectTimeoutMs : 20000));
        // No byte for the idle time means the transfer stalled.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(task.idleTimeoutMs > 0 ? (task.idleTimeoutMs + 999) / 1000 : 20));
        curl_easy_setopt(
            curl, CURLOPT_BUFFERSIZE,
            static_cast<long>(std::max<std::size_t>(
                task.bufferBytes > 0 ? static_cast<std::size_t>(task.bufferBytes) : 0, kMinReceiveBytes)));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Attempt::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Attempt::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
        core->watch.Watch(curl);
        if (offset > 0) {
            curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
        }
        state.pending.reserve(kWriteBatchBytes);
        const CURLcode result = curl_easy_perform(curl);
        // What arrived before a cut is kept, so the next attempt resumes after it.
        state.Flush();
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t expected = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        curl_easy_cleanup(curl);

        offset = state.offset + state.written;
        if (core->abort) {
            break;
        }
        if (state.tooLarge || state.writeFailed) {
            failed = true;
        } else if (result == CURLE_OK) {
            // A body shorter than its announced length is a cut-off transfer, whatever the library says.
            if (expected >= 0 && state.written != expected) {
                continue;
            }
            complete = status >= 200 && status < 300;
            failed = !complete;
        } else if (result == CURLE_RANGE_ERROR ||
                   (result == CURLE_HTTP_RETURNED_ERROR && status == 416 && !restartedAfter416)) {
            // The server cannot resume here: start again from the beginning.
            restartedAfter416 = restartedAfter416 || status == 416;
            if (ftruncate(fd, 0) != 0) {
                failed = true;
            }
            offset = 0;
            core->downloaded = 0;
        } else if (result == CURLE_HTTP_RETURNED_ERROR || result == CURLE_UNSUPPORTED_PROTOCOL ||
                   result == CURLE_TOO_MANY_REDIRECTS || result == CURLE_URL_MALFORMAT) {
            failed = true;
        }
        // Anything else (cut off, stalled, connection lost) is tried again from where the file ends.
    }
    // Closed before completion is reported, so the rename and the check see the whole file.
    if (close(fd) != 0) {
        complete = false;
    }
    if (core->abort) {
        return;
    }
    if (complete) {
        if (!totalReported) {
            core->Report(task, kEventTotalKnown, offset);
        }
        core->Report(task, kEventComplete, offset);
    } else {
        core->Report(task, kEventFailed, 0);
    }
}

}  // namespace download
