#pragma once
// The shaped calls of the window runtime and of the Internet API, on the one transport:
//  - HttpReadFile: the plain read (a GET over HTTP/1.0 with "Accept: */*"), no window messages run;
//  - InternetRequest: a GET or POST over HTTP/1.1 that lets pending window messages run before each read;
//  - CheckConnection: the connectivity probe, a bounded TCP connection attempt that sends no request and
//    needs no HTTP library (connection_check.cpp).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport.h"

namespace net {

// The agent text of the plain read and of InternetRequest.
inline constexpr const char kInternetAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The longest a read that blocks the window thread may take in all (connection, answer and body): the
// window neither repaints nor reacts meanwhile, pads and transport included.
inline constexpr int kWindowReadLimitMs = 20000;

// The overall deadline and body cap of each call (besides the connect and idle time-outs); a body that passes
// the cap or the deadline ends the call as a failed read (Failure::kBody) with what arrived.
inline constexpr int kReadDeadlineMs = kWindowReadLimitMs;
inline constexpr std::size_t kReadMaxBytes = 16u << 20;
inline constexpr int kInternetDeadlineMs = 30 * 60000;
inline constexpr std::size_t kInternetMaxBytes = 256u << 20;
inline constexpr int kWinHttpDeadlineMs = kWindowReadLimitMs;  // whatever the caller's time-out
inline constexpr std::size_t kWinHttpMaxBytes = 16u << 20;

// The plain read: the answer body of a GET of the address, whatever its status; the bytes that arrived
// before a failure are kept; empty for an empty or unusable address. A GBK address is sent as UTF-8 with
// its non-ASCII bytes and spaces percent-encoded; user:password@ in it becomes Basic credentials.
std::string HttpReadFile(std::string_view url);
// The same read with its whole result, for callers that must tell a complete answer from an error page
// or a cut-off body.
Response HttpRead(std::string_view url);

struct InternetCall {
    std::string method = "GET";  // sent as spelled
    std::string url;             // http:// address, printable ASCII
    std::vector<std::string> headerLines;
    std::string body;
    std::string proxy;  // empty = direct
};
// 18 s connect and idle time-outs, redirects followed, pending window messages run before each read.
// kInternetDeadlineMs and kInternetMaxBytes bound it.
Response InternetRequest(const InternetCall& call);

// True when a TCP connection to the http or https address's host and port (80 or 443 unless it names one) is
// made within timeoutMs, name lookup included; closed at once. No proxy, no request, no TLS.
bool CheckConnection(std::string_view url, int timeoutMs);

}  // namespace net
