#pragma once
// One HTTP transport over libcurl. Every request of the programs goes through Perform(), which applies the
// same safe rules whatever the caller asks:
//  - only http and https, for the first address and for every redirect (https never falls back to http);
//  - TLS certificates and host names are verified;
//  - a connect time-out and an idle time-out (no byte moved for that long) end a request; an overall deadline
//    and a cap on the body's size, each chosen by the caller for its use, end even a live one that trickles
//    or never stops, so no request holds the window thread or memory without bound; a host name whose
//    look-up does not answer holds the caller no longer than these (the look-up ends on its own);
//  - no proxy comes from the environment: only the one in the request is used;
//  - header lines and the address may not hold CR, LF or other control bytes.
// Failures are values: the result says in which phase the request failed and keeps what arrived before.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace net {

enum class HttpVersion { k10, k11 };

struct Request {
    std::string method = "GET";  // sent as spelled; "HEAD" asks for no body
    std::string url;             // http:// or https://, printable ASCII (see EncodeUrl)
    HttpVersion version = HttpVersion::k11;
    std::vector<std::string> headerLines;  // "Name: value", without line ends, sent in this order
    std::string body;                      // sent with any method except HEAD when not empty
    bool useUrlCredentials = false;        // user:password@ in the address becomes Basic credentials
    std::string user, password;            // server credentials, Basic; used when user is not empty
    std::string proxy;                     // "host:port" or "http://host:port"; empty = direct
    std::string proxyUser, proxyPassword;  // proxy credentials, Basic
    bool followRedirects = true;           // at most 10 hops
    bool cookieEngine = false;             // keep cookies across the hops of this one request
    int connectTimeoutMs = 30000;
    int idleTimeoutMs = 30000;
    int deadlineMs = 120000;               // the whole request, redirects included
    std::size_t maxBodyBytes = 64u << 20;  // a longer body ends the request (kBody) with this much kept
    bool pumpMessages = false;             // let pending window messages run between reads (see pump.h)
};

// The phase in which a request failed.
enum class Failure {
    kNone,        // the whole answer arrived
    kRefused,     // refused before anything was sent: bad address or scheme, a header line with CR/LF
    kConnect,     // no connection, TLS failure, or the request could not be sent
    kNoResponse,  // connected and sent, but no complete response header came back (stall, closed)
    kRedirect,    // a redirect that may not be or could not be followed (other scheme, https to http, loop)
    kBody,        // the body did not arrive whole (cut off, too long, too slow), or the reply could not be
                  // read as HTTP at all
};

struct Response {
    Failure failure = Failure::kRefused;
    long status = 0;         // the final answer's status code, 0 when none came
    std::string statusLine;  // "HTTP/1.1 200 OK", without its line end
    std::string headers;     // the final answer's raw header block: status line and lines, each with CRLF,
                             // then an empty line
    std::string body;        // the final answer's body, as far as it arrived
    std::string error;       // a short description of the failure, for logs

    bool Complete() const { return failure == Failure::kNone; }
};

// False when the transport cannot be used at all (libcurl did not start).
bool TransportAvailable();

// True when the address is one the transport takes: http or https, printable ASCII, with a host.
bool IsHttpUrl(std::string_view url);

// Runs one request on the calling thread. With pumpMessages the pending window messages run between reads,
// never from inside a libcurl callback; otherwise the call blocks until it ends.
Response Perform(const Request& request);

// Every connect and idle time-out is at most ms (0 = no limit). Tests use short limits.
void SetTimeoutLimit(int ms);
// A time-out of ms (30 s when 0 or less) within that limit, for the calls that count their own time.
int TimeoutWithinLimit(int ms);
// Every overall deadline is at most ms (0 = no limit), for tests of slow answers without long waits.
void SetDeadlineLimit(int ms);
// The clock that idle time-outs and deadlines are measured by; nullptr: the steady clock. Tests
// run a fast clock to see a long bound kept without waiting for it.
using ClockReading = std::chrono::steady_clock::time_point (*)();
void SetClock(ClockReading clock);
// The time on that clock.
std::chrono::steady_clock::time_point ClockNow();
// Waits on `changed` until `done()` holds or the deadline on that clock passes; true when `done()` holds.
// The clock is looked at again after each short slice of real time, so a fast test clock is kept too.
template <class Done>
bool WaitOnClock(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                 std::chrono::steady_clock::time_point deadline, Done done) {
    constexpr std::chrono::steady_clock::duration kSlice = std::chrono::milliseconds(20);
    while (!done()) {
        const auto left = deadline - ClockNow();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        changed.wait_for(lock, std::min(left, kSlice));
    }
    return true;
}
// Every body cap is at most bytes (0 = no limit), for tests of endless bodies without filling memory.
void SetBodyLimit(std::size_t bytes);

// Percent-encodes spaces and bytes of 0x80 and above in an address (the bytes are UTF-8 by then).
// Returns "" when the address holds a control byte (below 0x20 or 0x7F), which no address may hold.
std::string EncodeUrl(std::string_view url);

// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ : for one value inside a query or a path.
std::string EncodeUrlComponent(std::string_view value);

}  // namespace net
