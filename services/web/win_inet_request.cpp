/*
 * Splits GBK addresses into host, port and path using the 1-based positions of gbk::Find, merges
 * default header lines into the caller's, and sends one GET or POST through net::InternetRequest.
 * HttpRequestWinInet first resets its out-arguments and checks the address. It then rebuilds the
 * address from scheme, host, explicit port and an encoded UTF-8 path, and turns the merged header
 * text into single checked lines. Any rejected part ends the call with an empty body before a
 * request goes out. The connectivity probe only forwards the default probe address and time-out.
 */
#include "services/web/win_inet_request.h"

#include <strings.h>

#include <cstdlib>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/net/calls.h"
#include "platform/net/transport.h"
#include "services/defaults/defaults.h"

namespace {

bool HasHttpPrefix(std::string_view url) {
    return url.size() >= 7 && strncasecmp(url.data(), "http://", 7) == 0;
}

bool HasHttpsPrefix(std::string_view url) {
    return url.size() >= 8 && strncasecmp(url.data(), "https://", 8) == 0;
}

// The host part with its port: after "http://" up to the next "/", or before the first "/".
std::string HostPart(std::string_view url) {
    if (HasHttpPrefix(url)) {
        const int slash = gbk::Find(url, "/", 8);
        return std::string(slash < 0 ? url.substr(7) : url.substr(7, static_cast<std::size_t>(slash) - 8));
    }
    const int slash = gbk::Find(url, "/");
    // For "a.b:81/x" the slash is at 7, giving "a.b:81"; for "/x" it is at 1, giving an empty
    // host.
    return std::string(slash < 0 ? url : url.substr(0, static_cast<std::size_t>(slash) - 1));
}

// ASCII letters of single-byte characters in lower case; double-byte characters stay as they are.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        // The walk goes by whole GBK characters, because a trailing byte can fall in 'A'..'Z' and
        // must not be changed.
        const std::size_t length = codepage::GbkCharLength(out, i);
        if (length == 1 && out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i += length;
    }
    return out;
}

// Runs on the lowered host, so only lower-case letters need allowing; any byte of a double-byte
// host fails.
bool IsHostName(std::string_view host) {
    if (host.empty())
        return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

// Reading bytes as unsigned lets GBK bytes of 0x80 and above pass.
bool HasControlByte(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool HasName(std::string_view text, std::string_view name) {
    // Matches the name anywhere in the text, not only at the start of a line.
    return gbk::Find(text, name, 1, true) > 0;
}

}  // namespace

std::string UrlHost(std::string_view url) {
    std::string host = HostPart(gbk::CutAtZero(url));
    const int colon = gbk::Find(host, ":");
    if (colon > 0)
        host.resize(static_cast<std::size_t>(colon) - 1);
    return LowerAscii(host);
}

int UrlPort(std::string_view url) {
    const std::string host = HostPart(gbk::CutAtZero(url));
    const int colon = gbk::Find(host, ":");
    if (colon < 0)
        return 80;
    // The 1-based colon position, used as an offset, points just past the colon: "a.b:81" reads
    // "81"; no digits read 0.
    const long value = std::strtol(host.c_str() + colon, nullptr, 10);
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : value < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(value);
}

std::string UrlPath(std::string_view url) {
    const std::string text = gbk::CutAtZero(url);
    const int hostAt = gbk::Find(text, UrlHost(text), HasHttpPrefix(text) ? 8 : 1, true);
    const int slash = hostAt < 0 ? -1 : gbk::Find(text, "/", hostAt);
    return slash < 0 ? std::string("/") : text.substr(static_cast<std::size_t>(slash) - 1);
}

std::string WinInetHeaderText(std::string_view url, std::string_view headers) {
    std::string text = gbk::CutAtZero(headers);
    if (!HasName(text, "Accept: "))
        text +=
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
    if (!HasName(text, "Referer: "))
        text += "Referer: " + gbk::CutAtZero(url) + "\r\n";
    if (!HasName(text, "Accept-Language: "))
        text += "Accept-Language: zh-cn\r\n";
    return text;
}

std::string HttpRequestWinInet(std::string_view url, const WinInetRequestArgs& args) {
    // Reset first, so every early return below leaves status 0 and not complete.
    if (args.statusCode)
        *args.statusCode = 0;
    if (args.complete)
        *args.complete = false;
    const std::string address = gbk::CutAtZero(url);
    // An address with a line break would also break the Referer line apart.
    if (address.empty() || HasControlByte(address))
        return {};
    // Play addresses of the service may be https: they are split as the same address with "http://", and
    // go out over TLS to port 443 unless they name another.
    const bool secure = HasHttpsPrefix(address);
    const std::string split = secure ? "http://" + address.substr(8) : address;
    const std::string host = UrlHost(split);
    int port = UrlPort(split);
    // UrlPort gives 80 when no port is written, so an https address without a colon needs 443 set
    // here.
    if (secure && gbk::Find(HostPart(split), ":") < 0)
        port = 443;
    // "host:" or "host:abc" reads port 0 and falls back to 80; negative or oversized numbers fail
    // the check below.
    if (port == 0)
        port = 80;
    if (!IsHostName(host) || port < 1 || port > 65535)
        return {};
    const std::string path = net::EncodeUrl(codepage::GbkToUtf8(UrlPath(split)));
    if (path.empty() || path.front() != '/')
        return {};

    net::InternetCall call;
    // Any letter case of "post" makes a POST, and the method goes out spelled as the caller wrote
    // it.
    const bool post = LowerAscii(gbk::CutAtZero(args.method)) == "post";
    call.method = post ? args.method : "GET";
    call.url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) + path;
    if (args.proxy && !args.proxy->empty())
        call.proxy = *args.proxy;

    std::string text = WinInetHeaderText(address, args.headers);
    if (post && !args.body.empty()) {
        // The body's length goes out as the transport counts it; a length line of the caller's would
        // contradict it.
        if (!HasName(text, "Content-Type:"))
            text += "Content-Type: application/x-www-form-urlencoded\r\n";
        call.body = args.body;
    }
    // The default agent line goes ahead of every caller line.
    if (!HasName(text, "User-Agent:"))
        call.headerLines.push_back(std::string("User-Agent: ") + net::kInternetAgent);
    for (const std::string& line : gbk::Split(text, "\r\n")) {
        if (line.empty())
            continue;
        // One malformed line drops the whole request, not only that line.
        if (line.find(':') == std::string::npos || HasControlByte(line))
            return {};
        // Only lines that begin with the name are dropped, in any letter case.
        if (post && !args.body.empty() && strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
            continue;
        call.headerLines.push_back(line);
    }

    // The out-arguments are written from whatever came back, even a failed or partial answer.
    net::Response answer = net::InternetRequest(call);
    if (args.responseHeaders)
        *args.responseHeaders = gbk::CutAtZero(answer.headers);
    if (args.statusCode)
        *args.statusCode = static_cast<int>(answer.status);
    if (args.complete)
        *args.complete = answer.Complete();
    return std::move(answer.body);
}

bool IsInternetConnected() {
    return net::CheckConnection(defaults::ProbeUrl(), defaults::kProbeTimeoutMs);
}
