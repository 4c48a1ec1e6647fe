/*
 * Checks whether a TCP connection can be made to the host and port of an http or https address,
 * within one time-out. CheckConnection splits the address, holds a wait of the running action and
 * bounds the time-out by it. It then resolves the name on a detached thread through Resolve and
 * tries each returned address with ConnectBefore, closing every socket at once. The lookup
 * function sits in an atomic that SetNameLookup replaces. All deadlines are read on the
 * transport's clock (ClockNow), so real-time waits are cut into slices and checked again.
 */
#include "platform/net/connection_check.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/net/action_budget.h"
#include "platform/net/calls.h"
#include "platform/net/transport.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Read once in each Resolve, so a replacement applies from the next lookup on; nullptr stands for
// ::getaddrinfo.
std::atomic<NameLookup> gLookup{nullptr};

struct Endpoint {
    std::string host;
    std::string port;
};

// Host and port of an http or https address ("[...]" for an IPv6 host; user:password@ is skipped); false for
// anything else, and for an address holding control bytes, spaces or bytes of 0x80 and above.
bool SplitAddress(std::string_view url, Endpoint& out) {
    // Refuses every byte up to and including space (controls and space) and every byte from 0x7F
    // up, so what follows works on plain ASCII only.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return false;
    const std::string_view scheme = url.substr(0, schemeEnd);
    std::string defaultPort;
    // Exact length plus case-insensitive compare: "HTTP" and "Https" pass, "httpx" does not.
    if (scheme.size() == 4 && strncasecmp(scheme.data(), "http", 4) == 0)
        defaultPort = "80";
    else if (scheme.size() == 5 && strncasecmp(scheme.data(), "https", 5) == 0)
        defaultPort = "443";
    else
        return false;
    std::string_view authority = url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last '@' wins, so "a@b@host" leaves "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host;
    std::string_view rest;
    // A bracketed host is what lies between the brackets: "[::1]:81" gives host "::1" and rest
    // ":81".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
    } else {
        // The first colon splits an unbracketed authority; "host:80:90" leaves port "80:90", which
        // the digit check refuses.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (host.empty())
        return false;
    std::string_view port;
    if (!rest.empty()) {
        // Text right after ']' must start with ':', so "[::1]x" is refused.
        if (rest.front() != ':')
            return false;
        port = rest.substr(1);
    }
    // "host" and "host:" both take the scheme's default port.
    if (port.empty()) {
        out.port = defaultPort;
    } else {
        // At most five digits, so stoi cannot overflow.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535)
            return false;
        // Printing the number back drops leading zeros: "0080" becomes "80". "0" and "70000" are
        // refused by the range check.
        out.port = std::to_string(number);
    }
    out.host = std::string(host);
    return true;
}

// One lookup on a thread of its own: the caller stops waiting at its deadline, and whichever side finishes
// last frees what is left.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    // Stays EAI_FAIL and list stays null unless the lookup returns 0 before being abandoned.
    int status = EAI_FAIL;
    addrinfo* list = nullptr;
};

struct ListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, ListDeleter>;

// Milliseconds left until the deadline on the transport's clock, 0 once it has passed.
int RemainingMs(Clock::time_point deadline) {
    // Never negative: 150 ms ahead gives 150, a passed deadline gives 0, which ends the poll loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ClockNow()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The deadline is kept on the transport's clock, which tests run fast: the connect looks at it again after
// each short slice of real time.
constexpr int kSliceMs = 20;

// Null on a lookup failure, on a thread that cannot be started, or when the deadline comes first.
// The thread captures the shared Lookup and its own copy of the endpoint, so it can outlive this
// call.
AddressList Resolve(const Endpoint& endpoint, Clock::time_point deadline) {
    auto lookup = std::make_shared<Lookup>();
    NameLookup function = gLookup.load();
    if (function == nullptr)
        function = ::getaddrinfo;
    try {
        std::thread([lookup, endpoint, function] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* list = nullptr;
            const int status = function(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &list);
            // The lookup runs unlocked; the store and the abandoned check happen under the lock
            // the caller also takes, so exactly one side ends up owning the list.
            std::lock_guard lock(lookup->mutex);
            lookup->finished = true;
            lookup->status = status;
            // The caller has already returned: nobody else will free this list.
            if (lookup->abandoned) {
                if (status == 0)
                    freeaddrinfo(list);
            } else if (status == 0) {
                lookup->list = list;
            }
            lookup->done.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock lock(lookup->mutex);
    if (!WaitOnClock(lookup->done, lock, deadline, [&] { return lookup->finished; })) {
        // Set under the lock, so the thread, when it finishes, sees it and frees the list itself.
        lookup->abandoned = true;
        return nullptr;
    }
    // On a failed lookup list is still null, and CheckConnection's loop then tries nothing.
    return AddressList(lookup->list);
}

// The socket is non-blocking, so connect returns at once with EINPROGRESS. Completion is then
// polled in slices of at most kSliceMs, with the deadline checked again on the transport's clock
// between slices; EINTR just polls again. Nothing is sent, and the socket is closed whatever the
// outcome.
bool ConnectBefore(const addrinfo& address, Clock::time_point deadline) {
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int ready = 0;
        int left = RemainingMs(deadline);
        while (left > 0) {
            // With 55 ms left: polls of 20, 20 and 15 ms of real time, fewer if the transport's
            // clock runs fast.
            ready = ::poll(&waiting, 1, std::min(left, kSliceMs));
            if (ready > 0 || (ready < 0 && errno != EINTR))
                break;
            left = RemainingMs(deadline);
        }
        int error = 0;
        socklen_t size = sizeof error;
        // Writability is also reported for a refused connect; SO_ERROR is what tells success from
        // failure.
        connected = ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

}  // namespace

void SetNameLookup(NameLookup lookup) {
    gLookup.store(lookup);
}

bool CheckConnection(std::string_view url, int timeoutMs) {
    Endpoint endpoint;
    if (!SplitAddress(url, endpoint))
        return false;
    // The probe holds the window: it is one of the waits of the user's action.
    const HeldWait held;
    // A spent action budget means no lookup and no connect at all.
    if (held.Spent())
        return false;
    // TimeoutWithinLimit turns 0 or less into 30000 ms, capped by the transport's limit, and the
    // held wait may shorten that further. The single deadline covers both lookup and connects.
    const auto deadline = ClockNow() + std::chrono::milliseconds(held.Bound(TimeoutWithinLimit(timeoutMs)));
    AddressList list = Resolve(endpoint, deadline);
    // Addresses are tried in lookup order, each only while time remains; the first successful
    // connect answers true.
    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next)
        if (RemainingMs(deadline) > 0 && ConnectBefore(*address, deadline))
            return true;
    return false;
}

}  // namespace net
