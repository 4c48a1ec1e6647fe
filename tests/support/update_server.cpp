/*
 * Builds the fake server's update routes: a UTF-8 version page and a package endpoint.
 * ServePackage keeps the body in one shared buffer and the counters in a shared PackageRequests,
 * which the route's callback updates on each request while the test reads them. Each reply carries
 * the whole body. Its status, cut point and pacing follow the Range header and the PackageServing
 * settings.
 */
#include "tests/support/update_server.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {

std::string VersionPage(const std::string& recordUtf8) {
    return "<html><head><meta charset=\"utf-8\"><title>Sonaro</title></head><body>\n"
           "<p>\xe6\x9c\x80\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac</p>\n"  // 最新版本
           "<p>\xe5\xbc\x80\xe5\xa7\x8b\xef\xbc\x88" +                  // 开始（
           recordUtf8 +
           "\xef\xbc\x89</p>\n"  // ）
           "</body></html>\n";
}

void ServeVersionPage(FakeServer& server, const std::string& path, const std::string& pageBytes) {
    Reply reply;
    reply.body = pageBytes;
    reply.contentType = "text/html; charset=utf-8";
    server.Route(path, reply);
}

std::shared_ptr<PackageRequests> ServePackage(FakeServer& server, const std::string& path, std::string bytes,
                                              PackageServing serving) {
    auto seen = std::make_shared<PackageRequests>();
    auto body = std::make_shared<const std::string>(std::move(bytes));
    server.Route(path, [seen, body, serving](const RecordedRequest& request) {
        // Requests are numbered from 1, so cutFirstRequests = 2 cuts the first and second
        // requests.
        const int number = ++seen->count;
        Reply reply;
        reply.contentType = "application/octet-stream";
        std::size_t start = 0;
        const std::string range = request.Header("Range");
        if (range.rfind("bytes=", 0) == 0) {
            ++seen->ranged;
            // Only the digits after "bytes=" are read, so an end such as "-999" is ignored. A
            // start that parses as 0 is answered like a request without a range.
            start = std::strtoull(range.c_str() + 6, nullptr, 10);
            seen->lastRangeStart = static_cast<long long>(start);
        }
        // The HTTP library itself cuts a ranged answer from the whole body (206 with Content-Range), also
        // for the paced bodies, whose offsets then start at the range's start.
        if (start > 0) {
            if (start >= body->size()) {
                reply.status = 416;
                reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(body->size()));
                return reply;
            }
            reply.status = 206;
        }
        reply.body = *body;
        if (number <= serving.cutFirstRequests) {
            // The cut point counts from the start of the whole body. A request starting at byte
            // 1000 with cutAfter 500 therefore stops at byte 1500, which is 500 bytes into its
            // answer.
            reply.cutAfter = start + serving.cutAfter;
        }
        if (serving.neverPast != std::string::npos) {
            // neverPast caps whatever cut point the reply holds, resumed requests included.
            reply.cutAfter = std::min(reply.cutAfter, serving.neverPast);
        }
        reply.trickleBytes = serving.pieceBytes;
        reply.trickleDelayMs = serving.pieceDelayMs;
        return reply;
    });
    return seen;
}

}  // namespace testsupport
