#include "services/web/win_http_request.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/net/calls.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "services/text/text_helpers.h"
#include "services/web/charset.h"
#include "services/web/com_regexp.h"
#include "services/web/cookies.h"

namespace {

constexpr const char* kMethods[] = {"GET", "POST", "HEAD", "PUT"};

struct DefaultLine {
    const char* name;
    bool ignoreCase;
    const char* line;
};

constexpr DefaultLine kDefaultLines[] = {
    {"User-Agent: ", true,
     "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"},
    {"Accept: ", true, "Accept: text/html, application/xhtml+xml, */*\r\n"},
    {"Accept-Encoding: ", true, "Accept-Encoding: gbk, GB2312\r\n"},
    {"Accept-Language: ", true, "Accept-Language: zh-cn\r\n"},
    {"Content-Type:", false, "Content-Type: application/x-www-form-urlencoded\r\n"},
    {"Cache-Control: ", true, "Cache-Control: no-cache\r\n"},
};

// A control byte could end a header line early or add one; the transport refuses them (a tab inside a
// header line aside), so each is caught here and reported with the number of the step it belongs to.
bool HasControlByte(std::string_view text, bool tabAllowed = false) {
    for (unsigned char c : text)
        if ((c < 0x20 && !(tabAllowed && c == '\t')) || c == 0x7F)
            return true;
    return false;
}

// The header text as lines for the request. A line added later replaces an earlier one of the same name.
// No value: a line that is not "name: value" or holds a stray line break or other control byte.
std::optional<std::vector<std::string>> HeaderLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : gbk::Split(text, "\r\n")) {
        if (line.empty())
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || HasControlByte(line, true))
            return std::nullopt;
        const std::string name = line.substr(0, colon);
        bool replaced = false;
        for (std::string& earlier : lines) {
            if (earlier.size() > colon && earlier[colon] == ':' &&
                strncasecmp(earlier.c_str(), name.c_str(), colon) == 0) {
                earlier = line;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.push_back(line);
    }
    return lines;
}

// The address as the transport takes it: UTF-8 with non-ASCII bytes and spaces percent-encoded. "" when it
// is not an http or https address.
std::string TransportUrl(std::string_view url) {
    const std::string encoded = net::EncodeUrl(codepage::GbkToUtf8(gbk::CutAtZero(url)));
    return net::IsHttpUrl(encoded) ? encoded : std::string();
}

// Every spelling of "Set-Cookie" as "Set-Cookie".
void NormaliseSetCookie(std::string& headers) {
    constexpr std::string_view kName = "Set-Cookie";
    for (int at = gbk::Find(headers, kName, 1, true); at > 0;
         at = gbk::Find(headers, kName, at + static_cast<int>(kName.size()), true))
        headers.replace(static_cast<std::size_t>(at) - 1, kName.size(), kName);
}

std::string RemoveIgnoringCase(std::string text, std::string_view needle) {
    for (int at = gbk::Find(text, needle, 1, true); at > 0; at = gbk::Find(text, needle, at, true))
        text.erase(static_cast<std::size_t>(at) - 1, needle.size());
    return text;
}

// "HTTP/1.1 200 OK\r\n..." gives "200 OK": the block from its 10th character to the first line end.
std::string StatusText(const std::string& headers) {
    if (headers.size() < 10)
        return {};
    const int end = gbk::Find(headers, "\r\n", 10);
    return end < 0 ? headers.substr(9) : headers.substr(9, static_cast<std::size_t>(end - 10));
}

}  // namespace

std::string WinHttpHeaderText(std::string_view extraHeaders, const std::string* cookies) {
    std::string text = gbk::CutAtZero(extraHeaders);
    if (!text.empty())
        text += "\r\n";
    for (const DefaultLine& d : kDefaultLines)
        if (gbk::Find(text, d.name, 1, d.ignoreCase) < 0)
            text += d.line;
    if (cookies != nullptr && !cookies->empty() && gbk::Find(text, "Cookie: ", 1, true) < 0)
        text += "Cookie: " + *cookies + "\r\n";
    return text;
}

std::string HttpRequestWinHttp(std::string_view url, const WinHttpRequestArgs& args) {
    ComRegExp charsetSearch;
    auto fail = [&](const char* status) {
        if (args.statusText)
            *args.statusText = status;
        return std::string();
    };
    if (!net::TransportAvailable())
        return fail(kWinHttpUnsupported);
    net::Request request;
    request.url = TransportUrl(url);
    if (request.url.empty())
        return fail(kWinHttpBadUrl);
    if (!args.proxy.empty()) {
        request.proxy = args.proxy;
        if (!args.proxyUser.empty() && !args.proxyPassword.empty()) {
            request.proxyUser = args.proxyUser;
            request.proxyPassword = args.proxyPassword;
        }
    }
    if (HasControlByte(args.proxy))
        return fail(kWinHttpNoSession);
    request.method = args.method >= 0 && args.method <= 3 ? kMethods[args.method] : "GET";
    request.version = net::HttpVersion::k11;
    const int timeoutMs = args.timeoutSeconds > 0 ? args.timeoutSeconds * 1000 : 30000;
    request.connectTimeoutMs = timeoutMs;
    request.idleTimeoutMs = timeoutMs;
    // The request blocks the window: a body that trickles or never ends is cut off as a failed read within
    // the window's limit, whatever the time-out of each phase.
    request.deadlineMs = net::kWinHttpDeadlineMs;
    request.maxBodyBytes = net::kWinHttpMaxBytes;
    if (!args.serverUser.empty() && !args.serverPassword.empty()) {
        request.user = args.serverUser;
        request.password = args.serverPassword;
    }
    if (HasControlByte(request.user + request.password + request.proxyUser + request.proxyPassword))
        return fail(kWinHttpProxyCredentialsFailed);
    request.cookieEngine = args.cookies != nullptr;
    request.followRedirects = !args.noRedirect;
    // A cookie text with a line break would smuggle further header lines in.
    if (args.cookies != nullptr && HasControlByte(*args.cookies, true))
        return fail(kWinHttpHeadersFailed);
    auto lines = HeaderLines(WinHttpHeaderText(args.extraHeaders, args.cookies));
    if (!lines)
        return fail(kWinHttpHeadersFailed);
    request.headerLines = std::move(*lines);
    request.body = args.body;

    net::Response answer = net::Perform(request);
    switch (answer.failure) {
        case net::Failure::kRefused:
            return fail(kWinHttpBadUrl);
        case net::Failure::kConnect:
            return fail(kWinHttpSendFailed);
        case net::Failure::kNoResponse:
        case net::Failure::kRedirect:
            return fail(kWinHttpNoResponse);
        case net::Failure::kNone:
        case net::Failure::kBody:
            break;
    }

    std::string headers = answer.headers;
    // A body that did not arrive whole is reported as such, not as the answer's status.
    const std::string status =
        answer.failure == net::Failure::kBody ? kWinHttpReadFailed : StatusText(headers);
    NormaliseSetCookie(headers);
    std::string collected;
    for (const std::string& line : gbk::Split(headers, "\r\n")) {
        if (gbk::Find(line, "Set-Cookie") > 0) {
            const std::string item = gbk::Find(line, ";") > 0 ? TextBetween(line, "Set-Cookie:", ";")
                                                              : RemoveIgnoringCase(line, "Set-Cookie:");
            collected += TrimCookieItem(item) + "; ";
        }
        if (line.size() >= 10 && strncasecmp(line.c_str(), "Location: ", 10) == 0 && args.location)
            *args.location = line.substr(10);
        net::RunMessagePump();
    }
    if (collected.size() >= 2)
        collected.resize(collected.size() - 2);
    if (args.cookies)
        MergeCookies(*args.cookies, collected);
    if (args.responseHeaders)
        *args.responseHeaders = headers;
    if (args.collectedCookies)
        *args.collectedCookies = collected;
    if (args.statusText)
        *args.statusText = status;

    std::string result = gbk::CutAtZero(answer.body);
    if (charsetSearch.CompileAndExecute("<meta.+?charset=[^\\w]?([-\\w]+)", result.substr(0, 1024))) {
        const std::string charset = charsetSearch.GetSubMatch(1, 1);
        if (!charset.empty() && charset != "gbk" && charset != "gb2312")
            DecodeCharsetToGbk(answer.body, charset, result);
        net::RunMessagePump();
    }
    if (args.responseBytes)
        *args.responseBytes = std::move(answer.body);
    net::RunMessagePump();
    return result;
}
