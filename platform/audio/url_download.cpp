#include "platform/audio/url_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/net/redirect_rule.h"

namespace sonaro::audio {
namespace {

constexpr long kConnectTimeoutMs = 5000;
constexpr long kIdleSeconds = 20;  // below 1 byte a second for this long ends the transfer

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

using Shared = UrlDownload::Shared;

struct Transfer {
    Shared* shared;
    CURL* easy;
    uint64_t skip;  // bytes to drop when the server ignored the range request
    bool started = false;
    bool badStatus = false;
    bool paused = false;
    uint64_t delivered = 0;
};

// Asks whether the transfer wants more, unless the owner is gone.
bool WantsMore(Shared& shared) {
    std::lock_guard<std::mutex> lock(shared.watch.mutex);
    return !shared.watch.Dropped() && shared.callbacks.wantMore();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // The callbacks run under the lock, so none runs once the owner is gone.
    std::lock_guard<std::mutex> lock(t->shared->watch.mutex);
    if (t->shared->cancel.load() || t->shared->watch.Dropped()) {
        return 0;
    }
    if (!t->started) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) {
            t->badStatus = true;
            return 0;
        }
        if (status == 206) {
            t->skip = 0;  // the server honoured the range; otherwise the asked offset is skipped here
        }
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        t->started = true;
        int64_t announced = length >= 0 ? static_cast<int64_t>(length) : -1;
        if (announced >= 0) {
            announced = std::max<int64_t>(0, announced - static_cast<int64_t>(t->skip));
        }
        if (t->shared->callbacks.onStart) {
            t->shared->callbacks.onStart(announced);
        }
    }
    if (t->shared->callbacks.wantMore && !t->shared->callbacks.wantMore()) {
        t->paused = true;  // libcurl hands the same piece over again once the transfer goes on
        return CURL_WRITEFUNC_PAUSE;
    }
    std::size_t dropped = static_cast<std::size_t>(std::min<uint64_t>(t->skip, n));
    t->skip -= dropped;
    if (n > dropped) {
        t->delivered += n - dropped;
        if (!t->shared->callbacks.onData(data + dropped, n - dropped)) {
            return 0;  // full: the transfer ends here with what was taken
        }
    }
    return n;
}

}  // namespace

bool UrlDownload::IsAllowedUrl(const std::string& url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || b == ' ';
    });
}

UrlDownload::UrlDownload(std::string url, uint64_t offset, Callbacks callbacks)
    : shared_(std::make_shared<Shared>()) {
    shared_->url = std::move(url);
    shared_->offset = offset;
    shared_->callbacks = std::move(callbacks);
    GlobalInitOnce();
    thread_ = std::thread([shared = shared_] { Run(shared); });
}

void UrlDownload::Nudge() {
    if (!shared_->held.load() || !shared_->callbacks.wantMore()) {
        return;
    }
    shared_->held.store(false);
    std::lock_guard<std::mutex> lock(shared_->wakeMutex);
    if (shared_->multi != nullptr) {
        curl_multi_wakeup(static_cast<CURLM*>(shared_->multi));
    }
}

UrlDownload::~UrlDownload() {
    shared_->cancel.store(true);
    {
        std::lock_guard<std::mutex> lock(shared_->wakeMutex);
        if (shared_->multi != nullptr) {
            curl_multi_wakeup(static_cast<CURLM*>(shared_->multi));
        }
    }
    // A cancelled transfer ends at once, unless it is looking a host name up: libcurl then waits for the
    // look-up to end, however long that takes. Such a thread is left to end on its own.
    shared_->watch.EndThread(thread_);
}

void UrlDownload::Run(const std::shared_ptr<Shared>& shared) {
    const auto finish = [&shared](bool failed) {
        {
            std::lock_guard<std::mutex> lock(shared->watch.mutex);
            if (!shared->watch.Dropped()) {
                shared->callbacks.onEnd(failed);
            }
        }
        shared->watch.Finished();
    };
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (easy == nullptr || multi == nullptr) {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        finish(true);
        return;
    }
    const std::string& url = shared->url;
    Transfer transfer{shared.get(), easy, shared->offset};
    std::string range = std::to_string(shared->offset) + "-";

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     net::RedirectProtocols(StartsWithNoCase(url, "https://") ? "https" : "http"));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kIdleSeconds);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Sonaro");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    shared->watch.Watch(easy);
    if (shared->offset > 0) {
        curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    }
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard<std::mutex> lock(shared->wakeMutex);
        shared->multi = multi;
    }

    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!shared->cancel.load()) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            finished = true;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                finished = true;
            }
        }
        if (finished || running == 0) {
            finished = true;
            break;
        }
        // A held transfer goes on when playback has made room: the mixer nudges it (Nudge), and it looks
        // again once a second in any case. While held, libcurl does not count the time against the idle
        // time-out.
        if (transfer.paused && WantsMore(*shared)) {
            transfer.paused = false;
            shared->held.store(false);
            // libcurl hands the held piece over inside this call; a piece refused there (the stream is
            // full, or the owner is gone) ends the transfer as it would inside curl_multi_perform.
            const CURLcode resumed = curl_easy_pause(easy, CURLPAUSE_CONT);
            if (resumed != CURLE_OK) {
                result = resumed;
                finished = true;
                break;
            }
            continue;
        }
        shared->held.store(transfer.paused);
        if (transfer.paused && WantsMore(*shared)) {
            continue;  // room was made just now, before the mixer could see the hold
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    {
        std::lock_guard<std::mutex> lock(shared->wakeMutex);
        shared->multi = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    finish(transfer.badStatus || (result != CURLE_OK && transfer.delivered == 0) || !finished ||
           (!transfer.started && transfer.delivered == 0));
}

}  // namespace sonaro::audio
