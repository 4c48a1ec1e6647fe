#pragma once
// A byte-level HTTP listener on 127.0.0.1 for tests that must see a request exactly as it went out: the
// request line as spelled (a verb in lower case too), the header lines in their order, the body. Each
// connection gets one scripted raw answer and is closed, or, kept alive, every answer in turn.
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct RawRequest {
    std::string requestLine;               // "GET /a HTTP/1.1", without its line end
    std::vector<std::string> headerLines;  // in the order sent, without line ends
    std::string body;                      // as many bytes as Content-Length announced
};

// A port on 127.0.0.1 where nothing listens: connecting to it is refused at once.
int ClosedPort();

class RawServer {
  public:
    // The answer sent to every connection, bytes as they stand ("HTTP/1.1 200 OK\r\n...").
    explicit RawServer(
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    // One answer per connection, in this order; the last one for every connection after them.
    explicit RawServer(std::vector<std::string> answers);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    // After the answer, keep each connection open this long (or until the server stops) before closing it:
    // an answer cut short then stalls instead of ending.
    void HoldOpen(int ms);
    // Serves the answers in order on each connection instead, one for each request that comes on it, and
    // waits this long (or until the server stops) before each answer after the first: a redirect followed
    // on the same connection and answered late. The connection closes after the last answer.
    void KeepAlive(int pauseBeforeLaterAnswersMs);

    int Port() const;
    std::string Url(const std::string& pathAndQuery) const;  // "http://127.0.0.1:<port>" + pathAndQuery
    std::vector<RawRequest> Requests() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
