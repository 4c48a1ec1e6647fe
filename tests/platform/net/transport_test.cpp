/*
 * Tests for the HTTP transport (net::Perform) and the calls built on it (HttpRead, HttpReadFile,
 * InternetRequest, CheckConnection), run against local servers. FakeServer routes by path and
 * records parsed requests, while RawServer shows the exact request line and header order on the
 * wire. Each test describes a request, performs it, and checks both the Response (failure kind,
 * status, header block, body) and what the server saw. The time-out cap, deadline, body cap and
 * message pump are process-wide settings, so the fixture sets them per test and resets them all
 * afterwards.
 */
#include "platform/net/transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/net/calls.h"
#include "platform/net/pump.h"
#include "platform/net/redirect_rule.h"
#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"
#include "tests/support/raw_server.h"

namespace {

using net::Failure;
using testsupport::FakeServer;
using testsupport::Reply;

class TransportTest : public ::testing::Test {
  protected:
    // A 2000 ms cap on the transport's time-outs keeps a test whose server stalls from waiting out
    // the calls' own, longer time-outs; 0 removes the cap again.
    void SetUp() override { net::SetTimeoutLimit(2000); }
    // Every global limit and the pump go back to 0 or empty, so a test that changes one cannot
    // change the next test's outcome.
    void TearDown() override {
        net::SetTimeoutLimit(0);
        net::SetDeadlineLimit(0);
        net::SetBodyLimit(0);
        net::SetMessagePump({});
    }

    // Builds a request to the fake server with every other field at its default (a GET that
    // follows redirects, without a pump, credentials, proxy or cookie engine), which the tests
    // then adjust.
    net::Request Get(const std::string& path) {
        net::Request r;
        r.url = server.Url(path);
        return r;
    }

    FakeServer server;
};

TEST_F(TransportTest, SendsTheRequestAsDescribed) {
    server.Route("/a", Reply{.body = "hello"});
    net::Request r = Get("/a?x=1&y=2");
    r.method = "POST";
    r.body = "k=v";
    r.headerLines = {"User-Agent: Tester/1.0", "X-One: 1", "Content-Type: text/plain"};
    net::Response a = net::Perform(r);

    ASSERT_EQ(a.failure, Failure::kNone) << a.error;
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(a.body, "hello");
    EXPECT_TRUE(a.headers.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(a.headers.ends_with("\r\n\r\n"));
    ASSERT_EQ(server.RequestCount(), 1u);
    auto q = server.Requests()[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.target, "/a?x=1&y=2");
    EXPECT_EQ(q.version, "HTTP/1.1");
    EXPECT_EQ(q.body, "k=v");
    EXPECT_EQ(q.Header("User-Agent"), "Tester/1.0");
    EXPECT_EQ(q.Header("X-One"), "1");
    EXPECT_EQ(q.Header("Content-Type"), "text/plain");
    // The transport adds Content-Length itself: "k=v" is three bytes.
    EXPECT_EQ(q.Header("Content-Length"), "3");
    // The transport adds no headers of its own beyond what HTTP needs.
    EXPECT_FALSE(q.HasHeader("Accept"));
    EXPECT_FALSE(q.HasHeader("Expect"));
}

// RawServer records the request byte for byte, so this checks the exact request line and header
// order. The method goes out as given, even in lower case, and a GET may carry a body.
TEST(TransportRawTest, MethodsAndVersionsOnTheWire) {
    testsupport::RawServer raw;
    struct Case {
        std::string method, body;
        net::HttpVersion version;
        std::string wantLine, wantBody;
    } cases[] = {
        {"GET", "", net::HttpVersion::k10, "GET /m HTTP/1.0", ""},
        {"post", "abc", net::HttpVersion::k11, "post /m HTTP/1.1", "abc"},
        {"GET", "xyz", net::HttpVersion::k11, "GET /m HTTP/1.1", "xyz"},
        {"PUT", "", net::HttpVersion::k11, "PUT /m HTTP/1.1", ""},
        {"HEAD", "", net::HttpVersion::k11, "HEAD /m HTTP/1.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        net::Request r;
        r.url = raw.Url("/m");
        r.method = c.method;
        r.body = c.body;
        r.version = c.version;
        r.headerLines = {"B-Second: 2", "A-First: 1"};
        net::Response a = net::Perform(r);
        EXPECT_EQ(a.failure, Failure::kNone) << a.error;
        // A HEAD answer has no body to read, so the "ok" the others get is not read here.
        EXPECT_EQ(a.body, c.method == "HEAD" ? "" : "ok");
        auto q = raw.Requests().back();
        EXPECT_EQ(q.requestLine, c.wantLine);
        EXPECT_EQ(q.body, c.wantBody);
        // Host first, then the caller's lines in the caller's order, then the body's length if any.
        std::vector<std::string> want = {"Host: 127.0.0.1:" + std::to_string(raw.Port()), "B-Second: 2",
                                         "A-First: 1"};
        // Content-Length appears only for a non-empty body; the empty GET and PUT get none.
        if (!c.body.empty())
            want.push_back("Content-Length: " + std::to_string(c.body.size()));
        EXPECT_EQ(q.headerLines, want);
    }
}

// A 404 is an answer: the failure stays kNone and the body is the server's own.
TEST_F(TransportTest, ErrorStatusIsAnAnswerLikeAnyOther) {
    net::Response a = net::Perform(Get("/missing"));
    EXPECT_EQ(a.failure, Failure::kNone);
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body, FakeServer::kNotFoundBody);
}

TEST_F(TransportTest, RedirectsFollowedOrNot) {
    server.Route("/old", Reply::Redirect("/new"));
    server.Route("/new", Reply{.body = "moved here"});

    net::Response followed = net::Perform(Get("/old"));
    EXPECT_EQ(followed.failure, Failure::kNone);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "moved here");
    // With redirects followed, headers hold the final answer's block only, so the 302's Location
    // line is gone.
    EXPECT_EQ(followed.headers.find("Location"), std::string::npos);  // the final answer's block only

    net::Request r = Get("/old");
    r.followRedirects = false;
    net::Response kept = net::Perform(r);
    EXPECT_EQ(kept.failure, Failure::kNone);
    EXPECT_EQ(kept.status, 302);
    // Without following, the 302 itself is the answer and its Location line is kept.
    EXPECT_NE(kept.headers.find("Location: /new\r\n"), std::string::npos);
}

// A redirect to another scheme ends as kRedirect with no body. An address of another scheme, with
// no scheme or empty, is refused before any connection, so only the two redirecting requests
// count.
TEST_F(TransportTest, RefusesOtherSchemesAlsoOnRedirect) {
    server.Route("/to-ftp", Reply::Redirect("ftp://127.0.0.1/x"));
    server.Route("/to-file", Reply::Redirect("file:///etc/passwd"));
    for (const char* path : {"/to-ftp", "/to-file"}) {
        net::Response a = net::Perform(Get(path));
        EXPECT_EQ(a.failure, Failure::kRedirect) << path;
        EXPECT_EQ(a.body, "");
    }
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/x", ""}) {
        net::Request r;
        r.url = url;
        EXPECT_EQ(net::Perform(r).failure, Failure::kRefused) << url;
    }
    EXPECT_EQ(server.RequestCount(), 2u);  // only the two redirecting requests reached the server
}

// A header line without a colon or with CR or LF in it, and an address with a line break, are
// refused before anything is sent.
TEST_F(TransportTest, RefusesLineBreaksInHeadersAndAddress) {
    server.Route("/a", Reply{.body = "x"});
    for (std::string bad : {"X-A: 1\r\nX-Injected: 2", "X-A: 1\nX-B: 2", "X-A: 1\r", "NoColon"}) {
        net::Request r = Get("/a");
        r.headerLines = {bad};
        EXPECT_EQ(net::Perform(r).failure, Failure::kRefused) << bad;
    }
    net::Request r = Get("/a");
    r.url += "\r\nX-Injected: 1";
    EXPECT_EQ(net::Perform(r).failure, Failure::kRefused);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The server closes after 300 of 1000 bytes: the status and those 300 bytes are kept, and the
// failure is kBody.
TEST_F(TransportTest, BodyCutShortIsNotWhole) {
    server.Route("/cut", Reply{.body = std::string(1000, 'a'), .cutAfter = 300});
    net::Response a = net::Perform(Get("/cut"));
    EXPECT_EQ(a.failure, Failure::kBody);
    EXPECT_FALSE(a.Complete());
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, std::string(300, 'a'));
}

// With the cap at 300 ms, a server that sends nothing for 10 s ends as kNoResponse. A body that
// stops after its first 100 bytes ends as kBody with those bytes kept.
TEST_F(TransportTest, StallEndsWithTimeOutNotAHang) {
    net::SetTimeoutLimit(300);
    server.Route("/stall", Reply{.body = "late", .stallMs = 10000});
    net::Response a = net::Perform(Get("/stall"));
    EXPECT_EQ(a.failure, Failure::kNoResponse);
    EXPECT_EQ(a.body, "");

    // A body that stops midway: what arrived is kept.
    server.Route("/halt", Reply{.body = std::string(200, 'b'), .trickleBytes = 100, .trickleDelayMs = 10000});
    net::Response b = net::Perform(Get("/halt"));
    EXPECT_EQ(b.failure, Failure::kBody);
    EXPECT_EQ(b.body, std::string(100, 'b'));
}

// A redirect to the same host goes on over the connection it has: that hop is connected from its start,
// however late its answer comes, and only the idle time-out may end it. libcurl reports no new connect time
// for a connection it reuses.
TEST(TransportRedirectTest, AHopOverTheSameConnectionAnsweredLateIsNotACutConnection) {
    // The transport's clock runs fast here, so the ten-second keep-alive below lasts past the
    // connect time-out in transport time.
    const testsupport::FastNetClock clock;
    testsupport::RawServer raw(
        std::vector<std::string>{"HTTP/1.1 302 Found\r\nLocation: /there\r\nContent-Length: 0\r\n\r\n",
                                 "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nthere"});
    // Ten seconds on the transport's clock: past its connect time-out, well within its idle time-out.
    raw.KeepAlive(testsupport::RealMs(10000));
    // The same server serves both iterations, so requests are counted from 'before' rather than
    // from zero.
    for (const bool pump : {false, true}) {
        SCOPED_TRACE(pump ? "letting window messages run" : "blocking");
        net::Request r;
        r.url = raw.Url("/away");
        r.pumpMessages = pump;
        // Connect at 3000 ms is shorter than the server's delay and idle at 60000 ms longer, so
        // only a hop wrongly judged by its connect time would fail.
        r.connectTimeoutMs = 3000;
        r.idleTimeoutMs = 60000;
        r.deadlineMs = 120000;
        const std::size_t before = raw.Requests().size();
        const net::Response a = net::Perform(r);
        EXPECT_EQ(a.failure, Failure::kNone) << a.error;
        EXPECT_EQ(a.body, "there");
        // Both hops went over one connection: a second connection would have been answered with the
        // redirect again.
        const auto seen = raw.Requests();
        // Exactly two new requests on the record: /away and then /there.
        ASSERT_EQ(seen.size(), before + 2);
        EXPECT_EQ(seen[before].requestLine, "GET /away HTTP/1.1");
        EXPECT_EQ(seen[before + 1].requestLine, "GET /there HTTP/1.1");
    }
}

// Nothing listens on ClosedPort, so the request fails at connect, not as a missing answer.
TEST_F(TransportTest, NoConnectionIsAConnectFailure) {
    net::Request r;
    r.url = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/";
    EXPECT_EQ(net::Perform(r).failure, Failure::kConnect);
}

// The pump runs only for a request with pumpMessages set. A body sent in ten pieces 20 ms apart
// gives the live request at least ten pump calls.
TEST_F(TransportTest, PumpRunsBetweenReadsOnlyWhenAsked) {
    int pumps = 0;
    net::SetMessagePump([&] { ++pumps; });
    server.Route("/slow", Reply{.body = std::string(1000, 'c'), .trickleBytes = 100, .trickleDelayMs = 20});

    net::Request quiet = Get("/slow");
    EXPECT_EQ(net::Perform(quiet).body.size(), 1000u);
    // The same slow body without pumpMessages calls the pump not once.
    EXPECT_EQ(pumps, 0);

    net::Request live = Get("/slow");
    live.pumpMessages = true;
    net::Response a = net::Perform(live);
    EXPECT_EQ(a.failure, Failure::kNone);
    EXPECT_EQ(a.body, std::string(1000, 'c'));
    EXPECT_GE(pumps, 10);  // ten pieces, 20 ms apart, polled every 10 ms
}

// The pump starts a second Perform while the outer one is still reading. Both must finish with
// their own bodies.
TEST_F(TransportTest, NestedRequestFromThePumpCompletes) {
    server.Route("/outer", Reply{.body = std::string(300, 'o'), .trickleBytes = 100, .trickleDelayMs = 30});
    server.Route("/inner", Reply{.body = "inner"});
    std::string inner;
    bool nested = false;
    net::SetMessagePump([&] {
        // The inner request pumps too and would call this lambda again; the flag lets only the
        // first call nest.
        if (nested)
            return;
        nested = true;
        net::Request r = Get("/inner");
        r.pumpMessages = true;
        inner = net::Perform(r).body;
    });
    net::Request r = Get("/outer");
    r.pumpMessages = true;
    net::Response a = net::Perform(r);
    EXPECT_EQ(a.failure, Failure::kNone);
    EXPECT_EQ(a.body, std::string(300, 'o'));
    EXPECT_EQ(inner, "inner");
}

// With the cookie engine on, the cookie set by the redirecting hop is sent on the /landing hop.
TEST_F(TransportTest, CookieEngineCarriesCookiesAcrossHops) {
    Reply hop = Reply::Redirect("/landing");
    hop.headers.emplace_back("Set-Cookie", "sid=42; Path=/");
    server.Route("/login", hop);
    server.Route("/landing", Reply{.body = "in"});

    net::Request r = Get("/login");
    r.cookieEngine = true;
    EXPECT_EQ(net::Perform(r).body, "in");
    EXPECT_EQ(server.Requests().back().Header("Cookie"), "sid=42");

    // A later request without the cookie engine sends no Cookie, so cookies do not carry over from
    // an earlier request.
    server.ClearRequests();
    EXPECT_EQ(net::Perform(Get("/login")).body, "in");
    EXPECT_FALSE(server.Requests().back().HasHeader("Cookie"));
}

TEST_F(TransportTest, ProxyOnlyWhenGiven) {
    // The fake server is the proxy; the target is a closed port, reachable only through it.
    const std::string target = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/via";
    // Through a proxy the request target is the full address, so the route is keyed by it.
    server.Route(target, Reply{.body = "proxied"});
    net::Request r;
    r.url = target;
    r.proxy = "127.0.0.1:" + std::to_string(server.Port());
    r.proxyUser = "pu";
    r.proxyPassword = "pp";
    net::Response a = net::Perform(r);
    EXPECT_EQ(a.failure, Failure::kNone) << a.error;
    EXPECT_EQ(a.body, "proxied");
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, target);
    // proxyUser and proxyPassword arrive as a Basic Proxy-Authorization header.
    EXPECT_EQ(server.Requests()[0].Header("Proxy-Authorization"), "Basic cHU6cHA=");

    // A proxy in the environment is not used.
    FakeServer envProxy;
    // All three proxy variables point at a second server. That server must receive nothing, while
    // the direct request still reaches the first.
    setenv("http_proxy", envProxy.BaseUrl().c_str(), 1);
    setenv("HTTP_PROXY", envProxy.BaseUrl().c_str(), 1);
    setenv("ALL_PROXY", envProxy.BaseUrl().c_str(), 1);
    server.Route("/direct", Reply{.body = "direct"});
    net::Response d = net::Perform(Get("/direct"));
    // Unset right after the call so no later test runs with a proxy in its environment.
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("ALL_PROXY");
    EXPECT_EQ(d.body, "direct");
    EXPECT_EQ(envProxy.RequestCount(), 0u);
}

// user and password arrive as a Basic Authorization header.
TEST_F(TransportTest, ServerCredentialsAndAddressCredentials) {
    server.Route("/auth", Reply{.body = "ok"});
    net::Request r = Get("/auth");
    r.user = "u";
    r.password = "p";
    net::Perform(r);
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic dTpw");

    // Credentials inside the address are used only when asked for.
    net::Request inUrl;
    // By default credentials written into the address send no Authorization; with
    // useUrlCredentials they do.
    inUrl.url = "http://a:b@127.0.0.1:" + std::to_string(server.Port()) + "/auth";
    net::Perform(inUrl);
    EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
    inUrl.useUrlCredentials = true;
    net::Perform(inUrl);
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic YTpi");
}

// EncodeUrl percent-encodes spaces and bytes above 0x7F, keeps reserved characters and existing
// escapes such as %41, and returns an empty string for CR, LF or NUL. EncodeUrlComponent also
// encodes the reserved characters.
TEST(UrlEncodingTest, Table) {
    EXPECT_EQ(net::EncodeUrl("http://h/a b?q=\xE4\xB8\xAD"), "http://h/a%20b?q=%E4%B8%AD");
    EXPECT_EQ(net::EncodeUrl("http://h/a?b=1&c=%41#f"), "http://h/a?b=1&c=%41#f");
    EXPECT_EQ(net::EncodeUrl("http://h/a\r\nX: 1"), "");
    // The explicit length of 10 keeps the trailing NUL in the string, where a plain literal would
    // end before it.
    EXPECT_EQ(net::EncodeUrl(std::string("http://h/\0", 10)), "");
    EXPECT_EQ(net::EncodeUrlComponent("0123456789abcdefABCDEF"), "0123456789abcdefABCDEF");
    EXPECT_EQ(net::EncodeUrlComponent("a&b=c d#\r\n/\xE4"), "a%26b%3Dc%20d%23%0D%0A%2F%E4");
}

// Reuses the transport fixture, with the same limits and the same reset.
class CallsTest : public TransportTest {};

TEST_F(CallsTest, PlainReadAsSent) {
    server.Route("/page", Reply{.body = "page body"});
    EXPECT_EQ(net::HttpReadFile(server.Url("/page?v=1#frag")), "page body");
    auto q = server.Requests()[0];
    EXPECT_EQ(q.method, "GET");
    EXPECT_EQ(q.version, "HTTP/1.0");
    EXPECT_EQ(q.target, "/page?v=1");
    EXPECT_EQ(q.Header("Accept"), "*/*");
    EXPECT_EQ(q.Header("User-Agent"), net::kInternetAgent);

    // Byte for byte: the agent and "Accept: */*", nothing else of the caller's.
    testsupport::RawServer raw;
    EXPECT_EQ(net::HttpReadFile(raw.Url("/v.html")), "ok");
    ASSERT_EQ(raw.Requests().size(), 1u);
    EXPECT_EQ(raw.Requests()[0].requestLine, "GET /v.html HTTP/1.0");
    const std::vector<std::string> want = {"Host: 127.0.0.1:" + std::to_string(raw.Port()),
                                           "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                           "Accept: */*"};
    EXPECT_EQ(raw.Requests()[0].headerLines, want);
}

// A plain read returns whatever body arrived: the first 1234 bytes of a cut body, a 404's body, or
// a 500000-byte body whole. An empty or unusable address, or one with a line break, gives an empty
// string.
TEST_F(CallsTest, PlainReadKeepsWhatArrivedAndIgnoresStatus) {
    server.Route("/cut", Reply{.body = std::string(5000, 'z'), .cutAfter = 1234});
    EXPECT_EQ(net::HttpReadFile(server.Url("/cut")), std::string(1234, 'z'));
    net::Response cut = net::HttpRead(server.Url("/cut"));
    EXPECT_FALSE(cut.Complete());

    EXPECT_EQ(net::HttpReadFile(server.Url("/nothing-here")), FakeServer::kNotFoundBody);
    EXPECT_EQ(net::HttpRead(server.Url("/nothing-here")).status, 404);

    const std::string big(500000, 'q');
    server.Route("/big", Reply{.body = big});
    EXPECT_EQ(net::HttpReadFile(server.Url("/big")), big);

    EXPECT_EQ(net::HttpReadFile(""), "");
    EXPECT_EQ(net::HttpReadFile("not an address"), "");
    EXPECT_EQ(net::HttpReadFile(server.Url("/page\r\nX: 1")), "");
}

TEST_F(CallsTest, PlainReadSendsGbkAddressAsUtf8AndUsesAddressCredentials) {
    // "歌" in GBK is B8 E8; on the wire it is the UTF-8 form, percent-encoded.
    server.Route("/\xE6\xAD\x8C", Reply{.body = "song"});
    // The path's GBK bytes are converted to UTF-8 before percent-encoding.
    EXPECT_EQ(net::HttpReadFile(server.Url("/\xB8\xE8")), "song");
    EXPECT_EQ(server.Requests().back().target, "/%E6%AD%8C");

    server.Route("/secret", Reply{.body = "s"});
    // Unlike Perform's default, the plain read uses credentials written in the address.
    net::HttpReadFile("http://me:pw@127.0.0.1:" + std::to_string(server.Port()) + "/secret");
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic bWU6cHc=");
}

// The plain read never calls the pump, however slowly the body comes.
TEST_F(CallsTest, PlainReadLetsNoMessagesRun) {
    int pumps = 0;
    net::SetMessagePump([&] { ++pumps; });
    server.Route("/slow", Reply{.body = std::string(300, 'c'), .trickleBytes = 100, .trickleDelayMs = 20});
    EXPECT_EQ(net::HttpReadFile(server.Url("/slow")).size(), 300u);
    EXPECT_EQ(pumps, 0);
}

// InternetRequest pumps even for an answer that arrives at once, and it speaks HTTP/1.1.
TEST_F(CallsTest, InternetRequestPumpsBeforeEachRead) {
    int pumps = 0;
    net::SetMessagePump([&] { ++pumps; });
    server.Route("/instant", Reply{.body = "now"});
    net::Response a = net::InternetRequest({.url = server.Url("/instant")});
    EXPECT_EQ(a.body, "now");
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(server.Requests()[0].version, "HTTP/1.1");
}

// A body that never ends and one that trickles a byte every 2 s, through every call: each ends as a failed
// read with what arrived, the endless one at its cap, the trickling one at its deadline, long before its
// idle time-out; the call that lets messages run keeps doing so while it waits.
TEST_F(CallsTest, EndlessAndTricklingBodiesEndAsFailedReads) {
    // 256 KiB, the most body any call keeps here.
    constexpr std::size_t kCap = 256 * 1024;
    net::SetTimeoutLimit(0);  // the idle time-outs stay as long as the calls make them
    // Half a second for the whole request; the trickling body sends its second byte only after 2
    // s.
    net::SetDeadlineLimit(500);
    net::SetBodyLimit(kCap);
    server.Route("/endless", Reply{.body = std::string(10000, 'e'), .endless = true});
    server.Route("/trickle", Reply{.body = std::string(100, 't'), .trickleBytes = 1, .trickleDelayMs = 2000});
    struct Call {
        const char* name;
        std::function<net::Response(const std::string&)> run;
        bool pumps;
    };
    const Call calls[] = {
        {"plain read", [](const std::string& url) { return net::HttpRead(url); }, false},
        {"internet request", [](const std::string& url) { return net::InternetRequest({.url = url}); }, true},
        {"transport", [](const std::string& url) { return net::Perform({.url = url}); }, false},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        net::SetDeadlineLimit(0);  // the endless body meets its cap long before any deadline
        net::Response endless = call.run(server.Url("/endless"));
        EXPECT_EQ(endless.failure, Failure::kBody);
        EXPECT_EQ(endless.status, 200);
        // The endless body is cut at exactly the cap and reported as kBody.
        EXPECT_EQ(endless.body, std::string(kCap, 'e'));

        net::SetDeadlineLimit(500);
        int pumps = 0;
        net::SetMessagePump([&] { ++pumps; });
        net::Response trickle = call.run(server.Url("/trickle"));
        net::SetMessagePump({});
        EXPECT_EQ(trickle.failure, Failure::kBody) << trickle.error;
        EXPECT_EQ(trickle.status, 200);
        // One byte arrives before the 2 s gap, and the deadline ends the read with it.
        EXPECT_EQ(trickle.body, "t");
        if (call.pumps) {
            EXPECT_GE(pumps, 10);  // polled every 10 ms through half a second
        } else {
            // The plain read and the transport with default fields never call the pump.
            EXPECT_EQ(pumps, 0);
        }
    }
}

// The one redirect rule that the web requests and the sound layer's streams both apply: an https address
// never goes on to http; an http address may go on to either.
TEST(RedirectRuleTest, HttpsNeverFallsBackToHttp) {
    // RedirectProtocols maps the starting scheme to a comma-separated list of schemes a redirect
    // may go to.
    const struct {
        const char* scheme;
        const char* allowed;
    } cases[] = {{"https", "https"}, {"http", "http,https"}};
    for (const auto& c : cases)
        EXPECT_STREQ(net::RedirectProtocols(c.scheme), c.allowed) << c.scheme;
}

// Replies that are not HTTP at all: a failed read, never a refused address or a missing answer.
TEST(TransportRawTest, ReplyThatIsNotHttpIsAFailedRead) {
    // Replies none of which starts with a valid HTTP status line, including one with a non-numeric
    // status.
    const std::string garbage[] = {
        "garbage\r\n\r\nmore garbage",
        std::string("\x16\x03\x01\x00\x05\x00\xff\xfe", 8),
        "SSH-2.0-OpenSSH_9.2\r\n",
        "HTTP/1.1 abc\r\n\r\n",
    };
    for (const std::string& answer : garbage) {
        SCOPED_TRACE(answer);
        testsupport::RawServer raw(answer);
        net::Request request;
        request.url = raw.Url("/x");
        net::Response a = net::Perform(request);
        EXPECT_EQ(a.failure, Failure::kBody) << a.error;
        // No status could be read, so it stays 0.
        EXPECT_EQ(a.status, 0);
        EXPECT_FALSE(a.Complete());
        // The plain read reports the same failure kind as the transport.
        EXPECT_EQ(net::HttpRead(raw.Url("/x")).failure, Failure::kBody);
    }
}

// CheckConnection only opens a connection within the given 1000 ms and sends no request. A closed
// port, another scheme or an empty address gives false.
TEST_F(CallsTest, ProbeConnects) {
    EXPECT_TRUE(net::CheckConnection(server.BaseUrl() + "/", 1000));
    EXPECT_EQ(server.RequestCount(), 0u);  // a connection, no request
    EXPECT_FALSE(
        net::CheckConnection("http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/", 1000));
    EXPECT_FALSE(net::CheckConnection("ftp://127.0.0.1/", 1000));
    EXPECT_FALSE(net::CheckConnection("", 1000));
}

}  // namespace
