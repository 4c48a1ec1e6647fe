/*
 * Exercises the HTTP request function against local servers: the default header lines, methods and
 * bodies, status and completeness reporting, refused addresses, URL splitting, the message pump,
 * the proxy, the connection probe, environment overrides and the net limits. RawServer records
 * each request line and header line as it came, and FakeServer answers routed paths and counts
 * requests. The net setters and the probe and service variables are process-wide, so each test
 * that changes one sets it back before it ends; otherwise later tests would see its pump, lookup,
 * limits or addresses.
 */
#include "services/web/win_inet_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/net/connection_check.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "services/defaults/defaults.h"
#include "tests/services/web/web_fixture.h"
#include "tests/support/black_hole.h"
#include "tests/support/fake_server.h"
#include "tests/support/raw_server.h"

namespace {

using testsupport::FakeServer;
using testsupport::RawServer;
using testsupport::Reply;

// The Accept line the request adds by default, used both as a header line seen by the server and
// inside the header text built by WinInetHeaderText.
const std::string kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
const std::string kAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

using WinInetTest = WebRequestTest;

// A bare address yields a GET whose target keeps the query, a Host line with the port, and then
// the agent, Accept, Referer and language lines in that exact order; the Referer is the requested
// address itself.
TEST_F(WinInetTest, AddressAloneSendsGetWithTheDefaultLines) {
    RawServer raw;
    const std::string url = raw.Url("/audio/AB12.mp3?x=1");
    EXPECT_EQ(HttpRequestWinInet(url), "ok");
    // Exactly one request must reach the server, so nothing is retried or sent twice.
    ASSERT_EQ(raw.Requests().size(), 1u);
    auto q = raw.Requests()[0];
    EXPECT_EQ(q.requestLine, "GET /audio/AB12.mp3?x=1 HTTP/1.1");
    const std::vector<std::string> want = {"Host: 127.0.0.1:" + std::to_string(raw.Port()), kAgentLine,
                                           kAcceptLine, "Referer: " + url, "Accept-Language: zh-cn"};
    EXPECT_EQ(q.headerLines, want);
}

// The caller's header text comes first, unchanged, and a default is appended only when its name is
// absent, compared without case ("accept:" suppresses Accept). The last case shows that a name
// found inside another header's value also counts as present, so no Referer is added.
TEST(WinInetHeaderTextTest, DefaultsOnlyWhereTheNameIsMissing) {
    EXPECT_EQ(WinInetHeaderText("h/x", ""), kAcceptLine + "\r\nReferer: h/x\r\nAccept-Language: zh-cn\r\n");
    EXPECT_EQ(WinInetHeaderText("h/x", "accept: a/b\r\n"),
              "accept: a/b\r\nReferer: h/x\r\nAccept-Language: zh-cn\r\n");
    EXPECT_EQ(WinInetHeaderText("h/x", "Accept-Language: en\r\n"),
              "Accept-Language: en\r\n" + kAcceptLine + "\r\nReferer: h/x\r\n");
    EXPECT_EQ(WinInetHeaderText("h/x", "X-Note: referer: y\r\n"),
              "X-Note: referer: y\r\n" + kAcceptLine + "\r\nAccept-Language: zh-cn\r\n");
}

// A lowercase "post" stays lowercase on the request line, and a caller's Content-Length of 99 is
// replaced by the real 4 while the caller's Content-Type is kept. PUT and an empty method fall
// back to GET and drop the body, and a POST with no body sends neither a type nor a length.
TEST_F(WinInetTest, MethodsAndBodies) {
    RawServer raw;
    const struct {
        std::string method, headers, body;
        std::string wantLine, wantBody, wantType, wantLength;
    } cases[] = {
        {"post", "", "a=1", "post /f HTTP/1.1", "a=1", "application/x-www-form-urlencoded", "3"},
        {"POST", "Content-Length: 99\r\nContent-Type: text/plain\r\n", "abcd", "POST /f HTTP/1.1", "abcd",
         "text/plain", "4"},
        {"PUT", "", "a=1", "GET /f HTTP/1.1", "", "", ""},
        {"", "", "a=1", "GET /f HTTP/1.1", "", "", ""},
        {"POST", "", "", "POST /f HTTP/1.1", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        HttpRequestWinInet(raw.Url("/f"), {.method = c.method, .headers = c.headers, .body = c.body});
        // The raw server keeps every request from the loop, so the last one belongs to this case.
        auto q = raw.Requests().back();
        EXPECT_EQ(q.requestLine, c.wantLine);
        EXPECT_EQ(q.body, c.wantBody);
        // Every value is collected, so a header sent twice would show up as two entries and fail
        // the comparison.
        std::vector<std::string> types, lengths;
        for (const std::string& line : q.headerLines) {
            // The offsets 14 and 16 are the lengths of "Content-Type: " and "Content-Length: ".
            if (line.starts_with("Content-Type: "))
                types.push_back(line.substr(14));
            if (line.starts_with("Content-Length: "))
                lengths.push_back(line.substr(16));
        }
        EXPECT_EQ(types,
                  c.wantType.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.wantType});
        EXPECT_EQ(lengths,
                  c.wantLength.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.wantLength});
    }
}

// A reply cut after 1000 of its 3000 bytes keeps status 200 but is incomplete. A redirect to an
// http path is followed, while one to ftp is not, leaving 302, no body and incomplete. A 404 still
// returns its body as complete, and a closed port gives status 0.
TEST_F(WinInetTest, AnswersAsBytesWithStatusAndCompleteness) {
    server.Route("/song.mp3", Reply{.body = std::string(3000, 'm')});
    server.Route("/cut.mp3", Reply{.body = std::string(3000, 'm'), .cutAfter = 1000});
    server.Route("/moved.mp3", Reply::Redirect("/song.mp3"));
    server.Route("/to-ftp", Reply::Redirect("ftp://127.0.0.1/x"));
    const struct {
        std::string url, wantBody;
        int wantStatus;
        bool wantComplete;
    } cases[] = {
        {server.Url("/song.mp3"), std::string(3000, 'm'), 200, true},
        {server.Url("/cut.mp3"), std::string(1000, 'm'), 200, false},
        {server.Url("/moved.mp3"), std::string(3000, 'm'), 200, true},
        {server.Url("/none"), FakeServer::kNotFoundBody, 404, true},
        {server.Url("/to-ftp"), "", 302, false},
        {"http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/x", "", 0, false},
    };
    for (const auto& c : cases) {
        // Status and completeness start opposite to what is expected, so the test proves the
        // function writes both of them.
        int status = -1;
        bool complete = !c.wantComplete;
        std::string headers;
        EXPECT_EQ(HttpRequestWinInet(
                      c.url, {.responseHeaders = &headers, .statusCode = &status, .complete = &complete}),
                  c.wantBody)
            << c.url;
        EXPECT_EQ(status, c.wantStatus) << c.url;
        EXPECT_EQ(complete, c.wantComplete) << c.url;
        // Only answers with status 200 have their header block checked, and it must open with the
        // status line.
        if (c.wantStatus == 200) {
            EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << c.url;
        }
    }
}

// Each of these addresses is refused before any connection is made: an empty address, CR LF in the
// path, a space in the host, a user part and a malformed port. A header text containing a bare LF
// is refused too; a request count of zero proves that nothing was sent.
TEST_F(WinInetTest, UnsafeOrUnusableAddressesSendNothing) {
    for (std::string url :
         {std::string(""), server.Url("/a\r\nX-Injected: 1"), std::string("http://bad host/x"),
          std::string("http://h@127.0.0.1/x"), server.BaseUrl() + "0000/x"})
        EXPECT_EQ(HttpRequestWinInet(url), "") << url;
    EXPECT_EQ(HttpRequestWinInet(server.Url("/x"), {.headers = "X-A: 1\nX-B: 2\r\n"}), "");
    EXPECT_EQ(server.RequestCount(), 0u);
}

// An address without a scheme is taken as http, and a path with non-ASCII bytes must go out
// percent-encoded.
TEST_F(WinInetTest, AddressWithoutPrefixOrWithGbkPath) {
    server.Route("/\xE6\xAD\x8C.mp3", Reply{.body = "song"});
    // "歌" is GBK here; it goes out as UTF-8, percent-encoded.
    EXPECT_EQ(HttpRequestWinInet("127.0.0.1:" + std::to_string(server.Port()) + "/歌.mp3"), "song");
    EXPECT_EQ(server.Requests().back().target, "/%E6%AD%8C.mp3");
}

TEST(UrlSplitTest, Table) {
    const struct {
        std::string url, host;
        int port;
        std::string path;
    } cases[] = {
        {"HTTP://Ex.COM:8080/a?b=1", "ex.com", 8080, "/a?b=1"},
        {"ex.com/x", "ex.com", 80, "/x"},
        {"http://ex.com", "ex.com", 80, "/"},
        {"https://h/x", "https", 0, "//h/x"},
        {"http://h:abc/", "h", 0, "/"},
        {"http://h:12ab/p", "h", 12, "/p"},
        {"http://碼A.com/歌", "碼a.com", 80, "/歌"},  // only single-byte letters change case
        {"", "", 80, "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
        EXPECT_EQ(UrlPort(c.url), c.port) << c.url;
        EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
    }
}

// The pump runs at least once even for an instant answer. The slow reply sends 1000 bytes in
// 100-byte pieces 20 ms apart, which is 10 pieces, so at least 10 pumps shows the pump runs before
// each read.
TEST_F(WinInetTest, MessagesRunBeforeEachRead) {
    int pumps = 0;
    net::SetMessagePump([&] { ++pumps; });
    server.Route("/instant", Reply{.body = "x"});
    EXPECT_EQ(HttpRequestWinInet(server.Url("/instant")), "x");
    EXPECT_GE(pumps, 1);

    pumps = 0;
    server.Route("/slow", Reply{.body = std::string(1000, 's'), .trickleBytes = 100, .trickleDelayMs = 20});
    EXPECT_EQ(HttpRequestWinInet(server.Url("/slow")), std::string(1000, 's'));
    EXPECT_GE(pumps, 10);
}

// The route is keyed by the full address because a proxy receives the absolute URL as its target.
// The target port is closed, so only the proxied call can succeed, and a count of 1 shows that the
// empty-proxy and no-proxy calls went direct and sent nothing.
TEST_F(WinInetTest, ProxyOnlyWhenGivenAndNotEmpty) {
    const std::string target = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/via";
    server.Route(target, Reply{.body = "proxied"});
    EXPECT_EQ(HttpRequestWinInet(target, {.proxy = "127.0.0.1:" + std::to_string(server.Port())}), "proxied");
    EXPECT_EQ(server.Requests().back().target, target);
    EXPECT_EQ(HttpRequestWinInet(target, {.proxy = ""}), "");
    EXPECT_EQ(HttpRequestWinInet(target), "");
    EXPECT_EQ(server.RequestCount(), 1u);
}

// The probe reads its address from the environment each time it runs. A count of zero after a true
// result shows that it succeeds without any HTTP request reaching the server.
TEST_F(WinInetTest, ProbeUsesTheConfiguredAddress) {
    setenv(defaults::kProbeUrlVariable, server.Url("/").c_str(), 1);
    EXPECT_TRUE(IsInternetConnected());
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/";
    setenv(defaults::kProbeUrlVariable, closed.c_str(), 1);
    EXPECT_FALSE(IsInternetConnected());
    unsetenv(defaults::kProbeUrlVariable);
    EXPECT_EQ(server.RequestCount(), 0u);
}

int NoSuchName(const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_NONAME;
}

// The probe is false for an address it cannot use, a name that does not resolve and a host that never
// answers; the last ends with the probe's time-out (shortened here through the tests' time-out limit).
TEST_F(WinInetTest, ProbeIsFalseWhenNoConnectionIsMade) {
    testsupport::BlackHole hole;
    net::SetNameLookup(NoSuchName);
    net::SetTimeoutLimit(300);
    const std::string port = std::to_string(server.Port());
    // These probes use an ftp scheme, a control byte in the path, a newline before the port, an
    // unresolvable name and a host that never answers; each must be false within the bound checked
    // below.
    for (const std::string& probe :
         {"ftp://127.0.0.1:" + port + "/", "http://127.0.0.1:" + port + "/\x01",
          "http://127.0.0.1:\n" + port + "/", std::string("http://probe.invalid/"), hole.Url("/")}) {
        SCOPED_TRACE(probe);
        setenv(defaults::kProbeUrlVariable, probe.c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(IsInternetConnected());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2300));
    }
    net::SetNameLookup(nullptr);
    unsetenv(defaults::kProbeUrlVariable);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(DefaultsTest, EnvironmentOverridesOnlyWhenSet) {
    unsetenv(defaults::kProbeUrlVariable);
    unsetenv(defaults::kServiceBaseVariable);
    unsetenv(defaults::kVersionUrlVariable);
    EXPECT_EQ(defaults::ProbeUrl(), defaults::kProbeUrl);
    EXPECT_TRUE(std::string(defaults::kProbeUrl).starts_with("http://"));
    EXPECT_EQ(defaults::ServiceUrl("svc.example", "/yy/index.php?r=1"),
              "http://svc.example/yy/index.php?r=1");
    EXPECT_EQ(defaults::VersionUrl("http://site.example/v.html"), "http://site.example/v.html");

    setenv(defaults::kServiceBaseVariable, "http://127.0.0.1:8080/", 1);
    setenv(defaults::kProbeUrlVariable, "http://127.0.0.1:9/", 1);
    setenv(defaults::kVersionUrlVariable, "http://127.0.0.1:8080/v", 1);
    EXPECT_EQ(defaults::ServiceUrl("svc.example", "/yy/index.php?r=1"),
              "http://127.0.0.1:8080/yy/index.php?r=1");
    EXPECT_EQ(defaults::ProbeUrl(), "http://127.0.0.1:9/");
    EXPECT_EQ(defaults::VersionUrl("http://site.example/v.html"), "http://127.0.0.1:8080/v");

    setenv(defaults::kServiceBaseVariable, "", 1);
    EXPECT_EQ(defaults::ServiceUrl("svc.example", "/p"), "http://svc.example/p");
    unsetenv(defaults::kServiceBaseVariable);
    unsetenv(defaults::kProbeUrlVariable);
    unsetenv(defaults::kVersionUrlVariable);
}

}  // namespace

namespace {

// A reply that is no HTTP at all, a body without end and one byte every 2 s: the request fails (not
// complete) with what arrived, and messages keep running while it waits.
TEST_F(WinInetTest, GarbageEndlessAndTricklingAnswersFail) {
    // A 500 ms deadline and a 64 KiB body cap make every case end quickly. The Restore destructor
    // sets both limits back to 0 on any exit from the test.
    net::SetDeadlineLimit(500);
    net::SetBodyLimit(64 * 1024);
    struct Restore {
        ~Restore() {
            net::SetDeadlineLimit(0);
            net::SetBodyLimit(0);
        }
    } restore;
    // This server answers with raw text that is not HTTP, so no status can be read from it and the
    // status stays 0.
    testsupport::RawServer garbage("garbage\r\n\r\nnot http");
    server.Route("/endless", Reply{.body = std::string(10000, 'e'), .endless = true});
    server.Route("/trickle", Reply{.body = std::string(100, 't'), .trickleBytes = 1, .trickleDelayMs = 2000});
    // The endless body is cut at the body cap, giving exactly 65536 bytes with status 200. The
    // trickle sends one byte every 2 s, so within the 500 ms deadline only its first "t" arrives.
    const struct {
        std::string url, wantBody;
        int wantStatus;
    } cases[] = {
        {garbage.Url("/x"), "", 0},
        {server.Url("/endless"), std::string(64 * 1024, 'e'), 200},
        {server.Url("/trickle"), "t", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        int pumps = 0;
        net::SetMessagePump([&] { ++pumps; });
        int status = -1;
        bool complete = true;
        EXPECT_EQ(HttpRequestWinInet(c.url, {.statusCode = &status, .complete = &complete}), c.wantBody);
        // The pump captures a loop-local counter, so it is cleared before that counter goes out of
        // scope.
        net::SetMessagePump({});
        EXPECT_EQ(status, c.wantStatus);
        EXPECT_FALSE(complete);
        EXPECT_GE(pumps, 1);
    }
    // While the trickle waits for its deadline, messages run all along (every 10 ms).
    int pumps = 0;
    net::SetMessagePump([&] { ++pumps; });
    HttpRequestWinInet(server.Url("/trickle"));
    net::SetMessagePump({});
    EXPECT_GE(pumps, 10);
}

}  // namespace

namespace {

// A listener that keeps the first bytes a client sends on one connection, to see what protocol spoke.
class FirstBytesListener {
  public:
    // Binding to port 0 lets the system pick a free port, and getsockname then reads back which
    // one was chosen.
    FirstBytesListener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread waits up to 5 s for one connection and up to 5 s more for data, keeps at most
        // 8 bytes from a single recv, and then closes the client.
        thread_ = std::thread([this] {
            pollfd waiting{fd_, POLLIN, 0};
            if (poll(&waiting, 1, 5000) != 1) {
                return;
            }
            const int client = accept(fd_, nullptr, nullptr);
            char buffer[8] = {};
            pollfd reading{client, POLLIN, 0};
            if (poll(&reading, 1, 5000) == 1) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                // A failed or empty recv leaves bytes_ empty.
                bytes_.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            }
            close(client);
        });
    }
    // The thread is joined before the socket closes, so it never polls a descriptor that has
    // already been closed.
    ~FirstBytesListener() {
        if (thread_.joinable()) {
            thread_.join();
        }
        close(fd_);
    }
    int Port() const { return port_; }
    // Waits for the connection to end and gives what came first.
    std::string Bytes() {
        // Joining both ends the wait and makes the thread's write to bytes_ visible before it is
        // read.
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string bytes_;
};

// A play address may be https: it goes out over TLS to the host and port it names (a TLS handshake record
// starts with 0x16 0x03), not to a host called "https".
TEST_F(WinInetTest, HttpsAddressesGoOutOverTls) {
    // The scheme is matched without case. No TLS server answers, so the request ends with no body,
    // status 0 and marked incomplete.
    for (const char* scheme : {"https://", "HTTPS://"}) {
        FirstBytesListener listener;
        const std::string url =
            scheme + std::string("127.0.0.1:") + std::to_string(listener.Port()) + "/a.mp3";
        int status = -1;
        bool complete = true;
        EXPECT_EQ(HttpRequestWinInet(url, {.statusCode = &status, .complete = &complete}), "");
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(complete);
        const std::string first = listener.Bytes();
        ASSERT_GE(first.size(), 2u) << scheme;
        EXPECT_EQ(first[0], '\x16') << scheme;
        EXPECT_EQ(first[1], '\x03') << scheme;
    }
}

}  // namespace
