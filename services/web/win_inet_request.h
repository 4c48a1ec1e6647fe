#pragma once
// The Internet-API request of the song downloads and the connectivity probe. Texts are GBK; results are
// bytes.
#include <optional>
#include <string>
#include <string_view>

// Everything but the address may be left out.
struct WinInetRequestArgs {
    std::string method;                // upper-case form "POST": a POST, sent as spelled; else GET
    std::optional<std::string> proxy;  // given (and not empty): the request goes through this HTTP proxy
    std::string headers;               // extra request header lines, each ended by "\r\n"
    std::string body;                  // the form data of a POST; ignored for GET
    std::string* responseHeaders = nullptr;  // out: the raw response header block
    int* statusCode = nullptr;               // out: the answer's status code, 0 when none came
    bool* complete = nullptr;                // out: true when the whole answer arrived
};

// One GET or POST of an "http://" address (the prefix may be missing) with default header lines and 18 s
// time-outs. Pending window messages run before each read, so the window stays live. Gives the answer body,
// whatever its status, as far as it arrived; empty when no request could go out.
std::string HttpRequestWinInet(std::string_view url, const WinInetRequestArgs& args = {});

// The header text of a request: the caller's lines, then the default Accept, Referer (the address as given)
// and Accept-Language lines whose names the text does not yet hold (compared without letter case).
std::string WinInetHeaderText(std::string_view url, std::string_view headers);

// The host (lower case), port (80 when none is written, the leading number otherwise) and path (from the
// first "/" after the host, query included; "/" when none) of an address, split as the request connects.
std::string UrlHost(std::string_view url);
int UrlPort(std::string_view url);
std::string UrlPath(std::string_view url);

// The connectivity probe: true when a connection to the probe address succeeds within a bounded time.
bool IsInternetConnected();
