#include "platform/net/calls.h"

#include "platform/codepage/codepage.h"

namespace net {

Response HttpRead(std::string_view url) {
    // A text ends at its first zero byte.
    url = url.substr(0, url.find('\0'));
    if (url.empty())
        return {};
    Request request;
    request.url = EncodeUrl(codepage::GbkToUtf8(url));
    request.version = HttpVersion::k10;
    request.headerLines = {std::string("User-Agent: ") + kInternetAgent, "Accept: */*"};
    request.useUrlCredentials = true;
    // Search answers, pages and the version page block the window: they get its limit, and 16 MiB.
    request.deadlineMs = kReadDeadlineMs;
    request.maxBodyBytes = kReadMaxBytes;
    return Perform(request);
}

std::string HttpReadFile(std::string_view url) {
    return HttpRead(url).body;
}

Response InternetRequest(const InternetCall& call) {
    Request request;
    request.method = call.method;
    request.url = call.url;
    request.version = HttpVersion::k11;
    request.headerLines = call.headerLines;
    request.body = call.body;
    request.proxy = call.proxy;
    request.connectTimeoutMs = 18000;
    request.idleTimeoutMs = 18000;
    request.pumpMessages = true;
    // Song downloads come whole through here: a song of any usual length at a slow line fits.
    request.deadlineMs = kInternetDeadlineMs;
    request.maxBodyBytes = kInternetMaxBytes;
    return Perform(request);
}

}  // namespace net
