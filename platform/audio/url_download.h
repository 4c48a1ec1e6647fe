#pragma once
// Downloads one web address with libcurl on a thread of its own, handing the body over as it arrives.
// http and https only (redirects too, at most 10), TLS verified, no proxy from the environment, a connect
// time-out and an idle time-out. The destructor cancels at once and joins the thread; when the thread is
// looking a host name up, which may not answer for long, it is left to end on its own instead, and calls
// back no more.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/look_up_watch.h"

namespace sonaro::audio {

class UrlDownload {
  public:
    struct Callbacks {
        // Once, before the first byte: the length the server announced (-1 when unknown).
        std::function<void(int64_t announcedBytes)> onStart;
        // The body as it arrives. False: no more is wanted (the stream is full); the transfer ends there,
        // as a body that ended, not as a failure.
        std::function<bool(const char* data, std::size_t size)> onData;
        // Asked before each piece of the body: false holds the transfer (no byte is read, the server waits)
        // until it turns true again, so a stream keeps only a bounded amount ahead of playback. Optional.
        std::function<bool()> wantMore;
        // Once, at the end. `failed` when no usable answer came (no connection, a status other than 2xx,
        // nothing at all); a transfer that breaks off after some data ends without failure: the data so far
        // is what there is.
        std::function<void(bool failed)> onEnd;
    };

    // True for an address this downloader may fetch (http or https, no control characters).
    static bool IsAllowedUrl(const std::string& url);

    // Starts the download at once; `offset` asks the server for the data from that byte on.
    UrlDownload(std::string url, uint64_t offset, Callbacks callbacks);
    ~UrlDownload();
    UrlDownload(const UrlDownload&) = delete;
    UrlDownload& operator=(const UrlDownload&) = delete;

    // Playback used some of the data: a transfer held by `wantMore` goes on at once when it now wants more,
    // instead of at its next look (once a second). Cheap when nothing is held; any thread.
    void Nudge();

    // What the download thread uses: shared with it, as it may outlive this object.
    struct Shared {
        std::string url;
        uint64_t offset = 0;
        Callbacks callbacks;
        std::atomic<bool> cancel{false};
        std::atomic<bool> held{false};  // the transfer waits for `wantMore`
        std::mutex wakeMutex;
        void* multi = nullptr;  // the transfer's multi handle while it exists, for an early wake-up
        // Held (its mutex) while a callback runs; knows whether the owner is gone.
        net::LookUpWatch watch;
    };

  private:
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace sonaro::audio
