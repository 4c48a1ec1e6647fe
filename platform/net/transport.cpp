#include "platform/net/transport.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/net/action_budget.h"
#include "platform/net/calls.h"
#include "platform/net/look_up_watch.h"
#include "platform/net/pump.h"
#include "platform/net/redirect_rule.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> gTimeoutLimitMs{0};
std::atomic<int> gDeadlineLimitMs{0};
std::atomic<std::size_t> gBodyLimit{0};
std::atomic<ClockReading> gClock{nullptr};

// The time every time-out and deadline is measured by.
Clock::time_point Now() {
    const ClockReading clock = gClock.load();
    return clock != nullptr ? clock() : Clock::now();
}

bool StartCurl() {
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

int Limited(int ms) {
    const int limit = gTimeoutLimitMs.load();
    if (ms <= 0)
        ms = 30000;
    return limit > 0 ? std::min(ms, limit) : ms;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool HasName(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string_view lineName(line.data(), colon);
        while (!lineName.empty() && lineName.back() == ' ')
            lineName.remove_suffix(1);
        if (lineName.size() == name.size() && strncasecmp(lineName.data(), name.data(), name.size()) == 0)
            return true;
    }
    return false;
}

// What arrives while a transfer runs; only the final answer of a redirect chain is kept.
struct Collector {
    std::string headers;
    std::string statusLine;
    long status = 0;
    bool headerDone = false;
    std::string body;
    int statusLines = 0;
    Clock::time_point lastActivity = Now();
    std::size_t maxBody = 0;
    bool tooLong = false;
    std::size_t announcedLength = 0;  // the Content-Length of the answer under way, 0 when none
    long requestsReady = 0;           // requests about to go out over a connection made or reused
};

// Called once for each request, when its connection is made or reused: that hop is connected.
int OnRequestReady(void* user, char*, char*, int, int) {
    ++static_cast<Collector*>(user)->requestsReady;
    return CURL_PREREQFUNC_OK;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* c = static_cast<Collector*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    c->lastActivity = Now();
    if (line.starts_with("HTTP/")) {
        c->headers.clear();
        c->body.clear();
        c->headerDone = false;
        c->announcedLength = 0;
        ++c->statusLines;
        std::string_view status = line;
        while (!status.empty() && (status.back() == '\n' || status.back() == '\r'))
            status.remove_suffix(1);
        c->statusLine = std::string(status);
        auto space = status.find(' ');
        c->status =
            space == std::string_view::npos ? 0 : std::strtol(c->statusLine.c_str() + space + 1, nullptr, 10);
    } else if (line == "\r\n" || line == "\n") {
        c->headerDone = true;
        // A large body (a song) grows in place instead of being copied over and over as it arrives.
        c->body.reserve(std::min(c->announcedLength, c->maxBody));
    } else if (line.size() > 15 && strncasecmp(line.data(), "Content-Length:", 15) == 0) {
        c->announcedLength = static_cast<std::size_t>(std::strtoull(line.data() + 15, nullptr, 10));
    }
    // Some servers end their header lines with a bare LF; the block is kept with CRLF line ends throughout.
    if (line.ends_with('\n') && !line.ends_with("\r\n")) {
        c->headers.append(line.substr(0, line.size() - 1));
        c->headers.append("\r\n");
    } else {
        c->headers.append(line);
    }
    return n;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* c = static_cast<Collector*>(user);
    const std::size_t n = size * count;
    c->lastActivity = Now();
    if (c->body.size() + n > c->maxBody) {
        c->body.append(data, c->maxBody - c->body.size());
        c->tooLong = true;
        return 0;  // ends the transfer
    }
    c->body.append(data, n);
    return n;
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// One transfer's handles and everything they point to. Ending a transfer whose host name is still being
// looked up makes libcurl wait for its look-up thread, which may not answer for a long time (a dead name
// server); such a transfer is ended on a thread of its own, which owns all of it, so no caller waits.
// (libcurl's option to leave the look-up thread behind instead, CURLOPT_QUICK_EXIT, frees memory that the
// thread may still use in the libcurl of Debian 12, when the look-up ends just as the transfer does.)
struct Transfer {
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    std::string body;  // the request body, sent from here
    Collector collector;
    LookUpWatch lookUps;
    std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
    std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
    bool added = false;

    ~Transfer() {
        if (added)
            curl_multi_remove_handle(multi.get(), easy.get());
    }
};

void EndAside(std::unique_ptr<Transfer> transfer) {
    try {
        std::thread([owned = std::move(transfer)] {}).detach();
    } catch (const std::system_error&) {
        // No thread to be had: ended here, as it would have been anyway.
    }
}

// libcurl's own connect time-out, a little past the transport's. It must stay past it: when libcurl's passes
// during a name look-up, libcurl waits for the look-up thread inside curl_multi_perform. It must stay near
// it: libcurl shares it among a host's addresses (an address with another after it gets half of what
// remains), so that a host whose first address does not answer is reached through the next within the
// transport's limit. The margin is well above the loop's step, and Perform never lets libcurl run a look-up
// past the transport's limit on the real clock (see there).
long LibraryConnectTimeoutMs(int connectMs) {
    return static_cast<long>(connectMs) + std::clamp(connectMs / 4, 200, 1000);
}

// Checks the address and gives it back in curl's normal form, without credentials unless asked to keep
// them. Empty when it is not an http or https address.
std::string CheckedUrl(const Request& request, std::string& scheme) {
    for (unsigned char c : request.url)
        if (IsControl(c) || c == ' ' || c >= 0x80)
            return {};
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK)
        return {};
    char* part = nullptr;
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK)
        return {};
    scheme = part;
    curl_free(part);
    if (scheme != "http" && scheme != "https")
        return {};
    if (!request.useUrlCredentials) {
        curl_url_set(u.get(), CURLUPART_USER, nullptr, 0);
        curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0);
        curl_url_set(u.get(), CURLUPART_OPTIONS, nullptr, 0);
    }
    curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0);
    if (curl_url_get(u.get(), CURLUPART_URL, &part, 0) != CURLUE_OK)
        return {};
    std::string out = part;
    curl_free(part);
    return out;
}

Failure Classify(CURLcode code, const Collector& c, bool followRedirects, bool idleTimedOut) {
    // The address was checked before anything went out, so these now mean that what came back is not HTTP
    // (libcurl reports a reply without a status line as an unsupported protocol): a read that failed.
    if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY) {
        const bool redirect = c.statusLines > 0 && c.headerDone && c.status >= 300 && c.status < 400;
        if (!(redirect && followRedirects))
            return Failure::kBody;
    }
    if (c.statusLines > 0 && c.headerDone) {
        const bool redirect = c.status >= 300 && c.status < 400;
        if (redirect && followRedirects && !idleTimedOut &&
            (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_TOO_MANY_REDIRECTS ||
             code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
             code == CURLE_URL_MALFORMAT))
            return Failure::kRedirect;
        return Failure::kBody;
    }
    if (c.statusLines > 0 || idleTimedOut)
        return Failure::kNoResponse;
    switch (code) {
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_PARTIAL_FILE:
            return Failure::kNoResponse;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Failure::kRefused;
        default:
            return Failure::kConnect;
    }
}

}  // namespace

bool TransportAvailable() {
    return StartCurl();
}

bool IsHttpUrl(std::string_view url) {
    if (!StartCurl())
        return false;
    Request request;
    request.url = std::string(url);
    std::string scheme;
    return !CheckedUrl(request, scheme).empty();
}

int TimeoutWithinLimit(int ms) {
    return Limited(ms);
}

void SetTimeoutLimit(int ms) {
    gTimeoutLimitMs = ms < 0 ? 0 : ms;
}

void SetDeadlineLimit(int ms) {
    gDeadlineLimitMs = ms < 0 ? 0 : ms;
}

void SetClock(ClockReading clock) {
    gClock = clock;
}

Clock::time_point ClockNow() {
    return Now();
}

void SetBodyLimit(std::size_t bytes) {
    gBodyLimit = bytes;
}

std::string EncodeUrl(std::string_view url) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (IsControl(c))
            return {};
        if (c == ' ' || c >= 0x80) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string EncodeUrlComponent(std::string_view value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

Response Perform(const Request& request) {
    Response response;
    if (!StartCurl()) {
        response.failure = Failure::kConnect;
        response.error = "the transport could not start";
        return response;
    }
    std::string scheme;
    const std::string url = CheckedUrl(request, scheme);
    if (url.empty()) {
        response.error = "not an http or https address";
        return response;
    }
    for (const std::string& line : request.headerLines) {
        bool bad = line.find(':') == std::string::npos || line.front() == ':';
        for (unsigned char c : line)
            bad = bad || (IsControl(c) && c != '\t');
        if (bad) {
            response.error = "header line refused";
            return response;
        }
    }
    for (unsigned char c :
         request.proxy + request.user + request.password + request.proxyUser + request.proxyPassword)
        if (IsControl(c)) {
            response.error = "proxy or credentials refused";
            return response;
        }

    // A request that lets no window messages run holds the window: it is one of the waits of the user's
    // action, and gets no more than what remains of the action's budget.
    std::optional<HeldWait> held;
    if (!request.pumpMessages) {
        held.emplace();
        if (held->Spent()) {
            response.failure = Failure::kNoResponse;
            response.error = "deadline passed";
            return response;
        }
    }

    auto transfer = std::make_unique<Transfer>();
    if (!transfer->easy || !transfer->multi) {
        response.failure = Failure::kConnect;
        response.error = "no transfer handle";
        return response;
    }
    CURL* h = transfer->easy.get();
    CURLM* multi = transfer->multi.get();
    Collector& collector = transfer->collector;

    // curl adds a few headers of its own; the caller's lines decide, so those it did not give are removed.
    curl_slist* rawList = nullptr;
    for (const std::string& line : request.headerLines)
        rawList = curl_slist_append(rawList, line.c_str());
    const bool hasBody = !request.body.empty() && request.method != "HEAD";
    if (!HasName(request.headerLines, "Accept"))
        rawList = curl_slist_append(rawList, "Accept:");
    if (!HasName(request.headerLines, "Expect"))
        rawList = curl_slist_append(rawList, "Expect:");
    if (hasBody && !HasName(request.headerLines, "Content-Type"))
        rawList = curl_slist_append(rawList, "Content-Type:");
    transfer->headerList.reset(rawList);

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(scheme));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                     request.version == HttpVersion::k10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The connect time-out (name look-up included) is kept by the loop below: libcurl's own would end a
    // look-up that does not answer by waiting for its thread inside curl_multi_perform. libcurl's is set
    // a little past it, so it never comes first.
    int connectMs = Limited(request.connectTimeoutMs);
    if (held)
        connectMs = std::max(1, held->Bound(connectMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, LibraryConnectTimeoutMs(connectMs));
    curl_easy_setopt(h, CURLOPT_PROXY, request.proxy.c_str());  // "" means direct, whatever the environment
    if (!request.proxy.empty()) {
        curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!request.proxyUser.empty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
        }
    }
    if (!request.user.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
    }
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    if (request.cookieEngine)
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");

    if (request.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        if (hasBody) {
            transfer->body = request.body;
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, transfer->body.data());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }
        if (request.method != (hasBody ? "POST" : "GET"))
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, transfer->headerList.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &collector);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &collector);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, OnRequestReady);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &collector);
    transfer->lookUps.Watch(h);

    const int idleMs = Limited(request.idleTimeoutMs);
    collector.maxBody = request.maxBodyBytes;
    if (gBodyLimit.load() > 0)
        collector.maxBody = std::min(collector.maxBody, gBodyLimit.load());
    int deadlineMs = request.deadlineMs > 0 ? request.deadlineMs : 120000;
    if (gDeadlineLimitMs.load() > 0)
        deadlineMs = std::min(deadlineMs, gDeadlineLimitMs.load());
    if (held)
        deadlineMs = std::max(1, held->Bound(deadlineMs));
    // Time spent in nested handlers counts neither as the server being idle nor against the deadline.
    auto deadline = Now() + std::chrono::milliseconds(deadlineMs);
    bool deadlinePassed = false;
    collector.lastActivity = Now();
    // Each hop of a redirect connects (and may look its host up) within the connect time-out, from the
    // moment it begins until a connection, its request or a byte shows it connected. A hop over a
    // connection that libcurl reuses shows only its request: libcurl reports no new connect time for it.
    auto hopStart = Now();
    // libcurl's connect time-out runs on the real clock from the hop's start, whatever the transport's clock
    // and however long nested handlers ran: a look-up still under way when the transport's limit has passed
    // on the real clock is ended here, before libcurl's own can pass inside curl_multi_perform. This start
    // is read before the call in which libcurl starts the hop, so it is never later than libcurl's.
    auto realHopStart = Clock::now();
    long hops = 0;
    curl_off_t connectTimeAtHop = 0;
    bool hopConnected = false;
    bool connected = false;
    bool idleTimedOut = false;
    curl_off_t lastUploaded = 0;
    int running = 1;
    CURLcode result = CURLE_OK;
    curl_multi_add_handle(multi, h);
    transfer->added = true;
    while (running) {
        if (request.pumpMessages) {
            // Time spent in nested handlers does not count as the server being idle.
            const auto before = Now();
            RunMessagePump();
            collector.lastActivity += Now() - before;
            deadline += Now() - before;
            hopStart += Now() - before;
        }
        const auto beforePerform = Clock::now();
        if (beforePerform - realHopStart >= std::chrono::milliseconds(connectMs) &&
            transfer->lookUps.LookingUp()) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        curl_off_t connectTime = 0, uploaded = 0;
        long redirects = 0;
        curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
        curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        curl_easy_getinfo(h, CURLINFO_REDIRECT_COUNT, &redirects);
        if (uploaded != lastUploaded) {
            lastUploaded = uploaded;
            collector.lastActivity = Now();
        }
        if (redirects != hops) {
            hops = redirects;
            hopStart = Now();
            realHopStart = beforePerform;
            connectTimeAtHop = connectTime;
            hopConnected = false;
        }
        if (!hopConnected && (connectTime != connectTimeAtHop || collector.requestsReady > hops ||
                              collector.lastActivity > hopStart)) {
            hopConnected = true;
            if (!connected)
                collector.lastActivity = Now();
            connected = true;
        }
        if (!hopConnected && Now() - hopStart > std::chrono::milliseconds(connectMs)) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (connected && Now() - collector.lastActivity > std::chrono::milliseconds(idleMs)) {
            idleTimedOut = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (Now() > deadline) {
            deadlinePassed = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, request.pumpMessages ? 10 : 50, nullptr);
    }
    if (!idleTimedOut && !deadlinePassed && result == CURLE_OK) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
                result = msg->data.result;
    }

    response.status = collector.statusLines > 0 ? collector.status : 0;
    response.statusLine = collector.statusLine;
    response.headers = collector.headers;
    response.body = std::move(collector.body);
    if (result == CURLE_OK) {
        response.failure = Failure::kNone;
    } else {
        response.failure =
            Classify(result, collector, request.followRedirects, idleTimedOut || deadlinePassed);
        response.error = idleTimedOut        ? "idle time-out"
                         : deadlinePassed    ? "deadline passed"
                         : collector.tooLong ? "body too long"
                                             : curl_easy_strerror(result);
        if (response.failure == Failure::kRedirect)
            response.body.clear();
    }
    // A transfer cut off while it looks a host up is ended aside; any other ends here, at once.
    if (running && transfer->lookUps.LookingUp())
        EndAside(std::move(transfer));
    return response;
}

}  // namespace net
