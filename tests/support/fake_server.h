#pragma once
// An HTTP server on 127.0.0.1 (a free port) for tests: it stands in for the music service, the version page
// and package downloads. Every request is recorded; every answer is scripted per path, including failures
// a real network produces (a status, a redirect, a body cut short, a stall, a slow trickle).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target;   // path with its query, exactly as sent
    std::string path;     // decoded path without the query
    std::string version;  // "HTTP/1.0" or "HTTP/1.1"
    HeaderList headers;   // names as sent; order is not kept
    std::string body;
    std::string remoteAddress;

    // First value of a header, compared without letter case; "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HeaderList headers;

    // Redirect: the status (301, 302, 303, 307, 308) goes with a Location header.
    static Reply Redirect(const std::string& location, int status = 302);

    // Failures of the transfer itself:
    // announce the whole body's length but send only this many bytes, then close the connection;
    std::size_t cutAfter = std::string::npos;
    // wait this long before sending anything (the server's stop ends the wait early);
    int stallMs = 0;
    // send the body in pieces of this many bytes with a pause between them;
    std::size_t trickleBytes = 0;
    int trickleDelayMs = 0;
    // with trickleBytes, keep to a timetable instead: piece k goes out trickleDelayMs * k after the first,
    // so a piece the machine sent late does not put the later ones back and the body ends when planned.
    bool trickleOnTimetable = false;
    // send the body over and over without end (no length announced) until the client goes or the server
    // stops; with trickleBytes, in pieces with pauses.
    bool endless = false;
};

class FakeServer {
public:
    FakeServer();  // starts listening; the test fails to set up (throws) when no port can be had
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Scripts the answer for a path (without query), for every method. A later call replaces it.
    void Route(const std::string& path, Reply reply);
    void Route(const std::string& path, std::function<Reply(const RecordedRequest&)> handler);

    int Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"
    std::string Url(const std::string& pathAndQuery) const;

    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    void ClearRequests();

    // Unrouted paths answer 404 with this body.
    static constexpr const char* kNotFoundBody = "not found";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
