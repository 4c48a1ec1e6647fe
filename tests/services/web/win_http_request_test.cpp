/*
 * Tests HttpRequestWinHttp together with its header builder and its cookie-list helpers. The
 * request takes an address and a struct of options: method number, body, header text, cookies,
 * proxy, credentials, time-out and redirect choice. It also takes out-pointers for the status
 * text, response headers, location, collected cookies and raw bytes. RawServer records request
 * lines and header lines exactly as they were sent, while FakeServer serves canned Reply values by
 * route and records the parsed requests. A failure comes back as empty or partial text, with one
 * of the kWinHttp status texts naming the step that failed. The tests check that text, and that a
 * refused request never reaches a server.
 */
#include "services/web/win_http_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "services/web/cookies.h"
#include "tests/services/web/web_fixture.h"
#include "tests/support/fake_server.h"
#include "tests/support/gbk_walk.h"
#include "tests/support/raw_server.h"

namespace {

using testsupport::FakeServer;
using testsupport::RawServer;
using testsupport::Reply;

// The lines sent when the caller gives none, in the order they follow Host. WinHttpHeaderText("",
// nullptr) must produce exactly these lines, each ending in CRLF.
const std::vector<std::string> kDefaultLines = {
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Accept: text/html, application/xhtml+xml, */*",
    "Accept-Encoding: gbk, GB2312",
    "Accept-Language: zh-cn",
    "Content-Type: application/x-www-form-urlencoded",
    "Cache-Control: no-cache",
};

using WinHttpTest = WebRequestTest;

TEST_F(WinHttpTest, AddressAloneSendsGetWithTheDefaultLinesInOrder) {
    RawServer raw;
    std::string status;
    std::string result =
        HttpRequestWinHttp(raw.Url("/app/i/getSongInfo.php?hash=AB12&cmd=playInfo"), {.statusText = &status});
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(status, "200 OK");
    ASSERT_EQ(raw.Requests().size(), 1u);
    auto q = raw.Requests()[0];
    EXPECT_EQ(q.requestLine, "GET /app/i/getSongInfo.php?hash=AB12&cmd=playInfo HTTP/1.1");
    std::vector<std::string> want = {"Host: 127.0.0.1:" + std::to_string(raw.Port())};
    want.insert(want.end(), kDefaultLines.begin(), kDefaultLines.end());
    // The whole vector is compared, so a change in the order of the default lines, or an added
    // line, fails here.
    EXPECT_EQ(q.headerLines, want);
}

TEST_F(WinHttpTest, MethodsByNumber) {
    RawServer raw;
    const struct {
        int method;
        std::string wantLine;
    } cases[] = {{0, "GET"}, {1, "POST"}, {2, "HEAD"}, {3, "PUT"}, {7, "GET"}, {-1, "GET"}};
    for (const auto& c : cases) {
        HttpRequestWinHttp(raw.Url("/m"), {.method = c.method, .body = c.method == 2 ? "" : "b=1"});
        // One RawServer collects every case, so the request just sent is the last one.
        auto q = raw.Requests().back();
        EXPECT_EQ(q.requestLine, c.wantLine + " /m HTTP/1.1") << c.method;
        EXPECT_EQ(q.body, c.method == 2 ? "" : "b=1") << c.method;
    }
}

TEST(WinHttpHeaderTextTest, DefaultsAddedWhereTheirNameIsMissing) {
    std::string cookies = "a=1";
    std::string empty;
    const struct {
        std::string extra;
        const std::string* cookies;
        std::vector<std::string> mustHave, mustNotHave;
    } cases[] = {
        {"user-agent: Mine", nullptr, {"user-agent: Mine\r\n"}, {"User-Agent: Mozilla"}},
        {"content-type: text/plain",
         nullptr,
         {"content-type: text/plain\r\n", "Content-Type: application"},
         {}},
        {"X-Note: Accept: 1", nullptr, {}, {"Accept: text/html"}},
        {"", &cookies, {"Cookie: a=1\r\n"}, {}},
        {"", &empty, {}, {"Cookie:"}},
        {"Cookie: b=2", &cookies, {"Cookie: b=2\r\n"}, {"Cookie: a=1"}},
    };
    for (const auto& c : cases) {
        // The cookie list is passed by pointer. Null and an empty list both add no Cookie line,
        // and a Cookie line of the caller's own wins over the list.
        const std::string text = WinHttpHeaderText(c.extra, c.cookies);
        for (const std::string& s : c.mustHave)
            EXPECT_NE(text.find(s), std::string::npos) << c.extra << " / " << s;
        for (const std::string& s : c.mustNotHave)
            EXPECT_EQ(text.find(s), std::string::npos) << c.extra << " / " << s;
    }
    EXPECT_EQ(WinHttpHeaderText("", nullptr),
              "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
              "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
              "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Cache-Control: no-cache\r\n");
}

TEST_F(WinHttpTest, CallerLinesReplaceOrJoinTheDefaults) {
    RawServer raw;
    HttpRequestWinHttp(raw.Url("/h"), {.extraHeaders = "X-A: 1\r\naccept: text/plain\r\nX-A: 2"});
    auto lines = raw.Requests()[0].headerLines;
    // Of two caller lines with the same name, only the later one is sent. The lowercase "accept"
    // line replaces the default Accept line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X-A: 2"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X-A: 1"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "accept: text/plain"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Accept: text/html, application/xhtml+xml, */*"), 0);
}

TEST_F(WinHttpTest, NumberedFailureTexts) {
    server.Route("/stall", Reply{.body = "late", .stallMs = 10000});
    server.Route("/cut", Reply{.body = std::string(800, 'c'), .cutAfter = 300});
    server.Route("/to-ftp", Reply::Redirect("ftp://127.0.0.1/x"));
    // Nothing listens on ClosedPort, so a request there fails at the send step.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/";
    const struct {
        std::string url;
        WinHttpRequestArgs args;
        std::string wantStatus, wantResult;
    } cases[] = {
        {"127.0.0.1/no-scheme", {}, kWinHttpBadUrl, ""},
        {"ftp://127.0.0.1/x", {}, kWinHttpBadUrl, ""},
        {"http://127.0.0.1/a\r\nX: 1", {}, kWinHttpBadUrl, ""},
        {closed, {}, kWinHttpSendFailed, ""},
        {server.Url("/stall"), {.timeoutSeconds = 1}, kWinHttpNoResponse, ""},
        {server.Url("/to-ftp"), {}, kWinHttpNoResponse, ""},
        {server.Url("/cut"), {}, kWinHttpReadFailed, std::string(300, 'c')},
        {server.Url("/x"), {.extraHeaders = "X-A: 1\nX-B: 2"}, kWinHttpHeadersFailed, ""},
        {server.Url("/x"), {.extraHeaders = "NoColonHere"}, kWinHttpHeadersFailed, ""},
        {server.Url("/x"), {.proxy = "127.0.0.1:1\r\nX-Injected: 1"}, kWinHttpNoSession, ""},
        // Other control bytes are refused with the number of the step they belong to.
        {server.Url("/x"), {.extraHeaders = "X-A: a\x01b"}, kWinHttpHeadersFailed, ""},
        {server.Url("/x"), {.proxy = "127.0.0.1:1\t"}, kWinHttpNoSession, ""},
        {server.Url("/x"),
         {.proxy = "127.0.0.1:1", .proxyUser = "u\x01", .proxyPassword = "p"},
         kWinHttpProxyCredentialsFailed,
         ""},
        {server.Url("/x"),
         {.serverUser = "u", .serverPassword = "p\x7F"},
         kWinHttpProxyCredentialsFailed,
         ""},
    };
    // Each case is taken by copy so its args can be given pointers to this iteration's local
    // strings.
    for (auto c : cases) {
        SCOPED_TRACE(c.url);
        std::string status, location = "kept", headers = "kept";
        c.args.statusText = &status;
        c.args.location = &location;
        c.args.responseHeaders = &headers;
        EXPECT_EQ(HttpRequestWinHttp(c.url, c.args), c.wantResult);
        EXPECT_EQ(status, c.wantStatus);
        // The location is left untouched on every failure, even the cut read that returns text.
        EXPECT_EQ(location, "kept");
        if (c.wantResult.empty()) {
            EXPECT_EQ(headers, "kept");  // no out-argument but the status on failure
        }
    }
    // A line break or a control byte inside the cookie list is refused at the header step, the
    // same as in caller header text.
    for (std::string cookies : {"a=1\r\nX-Injected: 1", "a=\x01"}) {
        std::string status;
        EXPECT_EQ(HttpRequestWinHttp(server.Url("/x"), {.cookies = &cookies, .statusText = &status}), "");
        EXPECT_EQ(status, kWinHttpHeadersFailed);
    }
    // The ftp address the redirect points to is never contacted, so the redirect counts once.
    EXPECT_EQ(server.RequestCount(), 3u);  // stall, redirect and cut; nothing refused went out
}

TEST_F(WinHttpTest, TimeOutArgumentEndsAStall) {
    net::SetTimeoutLimit(0);  // only the argument limits the wait here
    // The stall of 2500 ms lasts longer than the one-second argument, so only the argument can end
    // the wait, and the call reports no response.
    server.Route("/stall", Reply{.body = "late", .stallMs = 2500});
    std::string status;
    EXPECT_EQ(HttpRequestWinHttp(server.Url("/stall"), {.timeoutSeconds = 1, .statusText = &status}), "");
    EXPECT_EQ(status, kWinHttpNoResponse);
}

TEST_F(WinHttpTest, ErrorPageIsAnAnswer) {
    std::string status, bytes;
    // A 404 is a complete answer: its body, status text and raw bytes come back. The numbered
    // failure texts are only for steps that fail.
    EXPECT_EQ(HttpRequestWinHttp(server.Url("/nothing"), {.statusText = &status, .responseBytes = &bytes}),
              FakeServer::kNotFoundBody);
    EXPECT_EQ(status, "404 Not Found");
    EXPECT_EQ(bytes, FakeServer::kNotFoundBody);
}

TEST_F(WinHttpTest, CookiesCollectedAndMerged) {
    Reply reply{.body = "x"};
    reply.headers = {{"Set-Cookie", "a=1; path=/"}, {"set-cookie", "b=2"}};
    server.Route("/c", reply);
    std::string collected = "old", headers;
    HttpRequestWinHttp(server.Url("/c"), {.collectedCookies = &collected, .responseHeaders = &headers});
    // Both spellings of Set-Cookie are collected, their attributes are dropped, and the result
    // replaces "old" instead of being appended to it.
    EXPECT_EQ(collected, "a=1; b=2");
    // The response headers give every cookie line under the one spelling "Set-Cookie".
    EXPECT_EQ(headers.find("set-cookie"), std::string::npos);
    EXPECT_NE(headers.find("Set-Cookie: b=2\r\n"), std::string::npos);
    EXPECT_FALSE(server.Requests().back().HasHeader("Cookie"));

    std::string cookies = "b=0; c=3";
    HttpRequestWinHttp(server.Url("/c"), {.cookies = &cookies, .collectedCookies = &collected});
    // The Cookie line carries the caller's list as it was before the merge.
    EXPECT_EQ(server.Requests().back().Header("Cookie"), "b=0; c=3");
    // After the reply, the caller's list is merged: the fresh a=1 and b=2 come first, b=2 replaces
    // b=0, and c=3 is kept.
    EXPECT_EQ(cookies, "a=1; b=2; c=3");
    EXPECT_EQ(collected, "a=1;b=2");  // the merge leaves it without spaces

    server.Route("/none", Reply{.body = "x"});
    HttpRequestWinHttp(server.Url("/none"), {.collectedCookies = &collected});
    // A reply without Set-Cookie leaves collected empty. No earlier value is carried over.
    EXPECT_EQ(collected, "");
}

TEST_F(WinHttpTest, RedirectsFollowedOrReported) {
    server.Route("/old", Reply::Redirect("/new"));
    server.Route("/new", Reply{.body = "new page"});
    std::string status, location, headers;
    EXPECT_EQ(HttpRequestWinHttp(server.Url("/old"),
                                 {.responseHeaders = &headers, .location = &location, .statusText = &status}),
              "new page");
    // With redirects followed, the status and headers are those of the final page, and location
    // stays empty.
    EXPECT_EQ(status, "200 OK");
    EXPECT_EQ(location, "");
    EXPECT_EQ(headers.find("Location"), std::string::npos);

    HttpRequestWinHttp(server.Url("/old"),
                       {.noRedirect = true, .location = &location, .statusText = &status});
    EXPECT_EQ(status, "302 Found");
    // With noRedirect the 302 itself is returned, and the location is given exactly as the server
    // sent it, relative.
    EXPECT_EQ(location, "/new");
}

TEST_F(WinHttpTest, DeclaredCharsetDecodedAgain) {
    const std::string utf8Page = "<html><meta charset=utf-8><p>\xE4\xB8\xAD\xE6\x96\x87</p>";
    const std::string gbkPage = "<html><meta charset=gbk><p>中文</p>";
    const struct {
        std::string body, want;
    } cases[] = {
        {utf8Page, "<html><meta charset=utf-8><p>中文</p>"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=\"UTF-8\">\xE4\xB8\xAD",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=\"UTF-8\">中"},
        {"\xEF\xBB\xBF<meta charset=utf-8>\xE6\x96\x87", "<meta charset=utf-8>文"},
        {gbkPage, gbkPage},
        {"<meta charset=gb2312>中文", "<meta charset=gb2312>中文"},
        {"<meta charset=GBK>中文", "<meta charset=GBK>中文"},
        {"<meta charset=big5>\xA4\xA4", "<meta charset=big5>中"},
        // A byte that is not valid in the declared set becomes "?", the rest is still decoded.
        {"<meta charset=big5>\xA4\xA4\xFF\xA4\xE5\xA4", "<meta charset=big5>中?文?"},
        {"<meta charset=x-unknown-set>\xE4\xB8\xAD", "<meta charset=x-unknown-set>\xE4\xB8\xAD"},
        {"<meta\ncharset=utf-8>\xE4\xB8\xAD", "<meta\ncharset=utf-8>\xE4\xB8\xAD"},
        {"{\"url\":\"\xE4\xB8\xAD\"}", "{\"url\":\"\xE4\xB8\xAD\"}"},
        {std::string("<meta charset=utf-8>a\0b", 22), "<meta charset=utf-8>a"},
    };
    for (const auto& c : cases) {
        server.Route("/page", Reply{.body = c.body, .contentType = "text/html"});
        std::string bytes;
        EXPECT_EQ(HttpRequestWinHttp(server.Url("/page"), {.responseBytes = &bytes}), c.want) << c.body;
        // responseBytes always receives the body exactly as it arrived, even where the returned
        // text was changed.
        EXPECT_EQ(bytes, c.body);
    }
}

TEST_F(WinHttpTest, ProxyOnlyWhenGiven) {
    const std::string target = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/via";
    // The route is keyed by the full address, because a request through a proxy names the absolute
    // address as its target (checked below).
    server.Route(target, Reply{.body = "proxied"});
    std::string status;
    // Credentials for the proxy go only with both the user and the password.
    struct Case {
        std::string user, password;
        std::optional<std::string> authorization;
    };
    // The target's port is closed, so "proxied" can only come through the proxy.
    for (const Case& c :
         {Case{"u", "p", "Basic dTpw"}, Case{"u", "", std::nullopt}, Case{"", "p", std::nullopt}}) {
        SCOPED_TRACE(c.user + ":" + c.password);
        EXPECT_EQ(HttpRequestWinHttp(target, {.proxy = "127.0.0.1:" + std::to_string(server.Port()),
                                              .proxyUser = c.user,
                                              .proxyPassword = c.password,
                                              .statusText = &status}),
                  "proxied");
        EXPECT_EQ(status, "200 OK");
        EXPECT_EQ(server.Requests().back().target, target);
        EXPECT_EQ(server.Requests().back().HasHeader("Proxy-Authorization"), c.authorization.has_value());
        if (c.authorization) {
            EXPECT_EQ(server.Requests().back().Header("Proxy-Authorization"), *c.authorization);
        }
    }
    // Without a proxy the same address hits the closed port and fails at the send step.
    EXPECT_EQ(HttpRequestWinHttp(target, {.statusText = &status}), "");
    EXPECT_EQ(status, kWinHttpSendFailed);
}

TEST_F(WinHttpTest, ServerCredentialsOnlyWithBoth) {
    server.Route("/auth", Reply{.body = "x"});
    HttpRequestWinHttp(server.Url("/auth"), {.serverUser = "u", .serverPassword = "p"});
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic dTpw");
    HttpRequestWinHttp(server.Url("/auth"), {.serverUser = "u"});
    EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
    // A user and password written inside the address are not turned into an Authorization line.
    HttpRequestWinHttp("http://a:b@127.0.0.1:" + std::to_string(server.Port()) + "/auth");
    EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
}

TEST_F(WinHttpTest, MessagesRunAfterTheAnswerNotWhileReading) {
    int pumps = 0;
    net::SetMessagePump([&] { ++pumps; });
    server.Route("/fast", Reply{.body = std::string(500, 'f')});
    HttpRequestWinHttp(server.Url("/fast"));
    // The number of pumps for an instant answer is the baseline. The trickled answer must match
    // it, which shows the pump runs at fixed steps and not once for each piece read.
    const int perAnswer = pumps;
    EXPECT_GE(perAnswer, 3);  // header lines, the character-set step, the end

    pumps = 0;
    server.Route("/slow", Reply{.body = std::string(500, 's'), .trickleBytes = 50, .trickleDelayMs = 20});
    EXPECT_EQ(HttpRequestWinHttp(server.Url("/slow")), std::string(500, 's'));
    EXPECT_EQ(pumps, perAnswer);  // ten slow pieces, no more pumps than for the instant answer
}

TEST(CookieListTest, MergeTable) {
    const struct {
        std::string old, fresh, want;
    } cases[] = {
        {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1"},
        {"a=1; b=2", "a=deleted", "b=2"},
        {"a=1; a=1", "", "a=1"},
        {"a = 1;\xA1\xA1"
         "b=2",
         "", "a=1; b=2"},
        {"", "", ""},
        {"a=1;;b=2", "", "a=1; ; b=2"},
        {"a=1;", "c", "c; a=1"},
    };
    for (const auto& c : cases) {
        std::string cookies = c.old, fresh = c.fresh;
        EXPECT_EQ(MergeCookies(cookies, fresh), c.want) << c.old << " + " << c.fresh;
        // MergeCookies returns the merged list and also writes it back into its first argument.
        EXPECT_EQ(cookies, c.want);
        // The fresh list is changed in place as well: its spaces are removed.
        EXPECT_EQ(fresh.find(' '), std::string::npos);
    }
}

TEST(CookieListTest, Helpers) {
    // CookieName trims spaces and cuts at the first "=". CookieListHasName trims but compares
    // case-sensitively, so "SID" does not match "sid".
    EXPECT_EQ(CookieName(" sid = 42 "), "sid");
    EXPECT_EQ(CookieName("flag"), "flag");
    EXPECT_EQ(CookieName("a=b=c"), "a");
    EXPECT_TRUE(CookieListHasName({"x=1", " sid=2"}, "sid"));
    EXPECT_FALSE(CookieListHasName({"x=1", "SID=2"}, "sid"));
    // FindTextInArray gives the 1-based index of the first equal item, or -1 when there is none.
    EXPECT_EQ(FindTextInArray({"a", "b", "a"}, "a"), 1);
    EXPECT_EQ(FindTextInArray({"a", "b"}, "b"), 2);
    EXPECT_EQ(FindTextInArray({"a", "b"}, "c"), -1);
    // RemoveDuplicateItems keeps the first occurrence of each item, in the order they appeared.
    EXPECT_EQ(RemoveDuplicateItems("a|b|a|c|b", "|"), "a|b|c");
    EXPECT_EQ(RemoveDuplicateItems("", "|"), "");
}

// Spaces (also the full-width one, A1 A1) leave a cookie text as characters: a space after a euro sign or
// FF goes, a second byte of a character stays.
TEST(CookieListTest, SpacesGoWhereTheyAreCharacters) {
    for (const std::string& t : testsupport::WalkTable()) {
        std::string cookies, fresh = "v=" + t + " " + t + "\xA1\xA1" + t;
        const std::string given = fresh;
        MergeCookies(cookies, fresh);
        std::string want;
        // The expectation removes a space or the full-width space only where Characters yields it
        // as a whole character.
        for (const std::string& c : testsupport::Characters(given))
            if (c != " " && c != "\xA1\xA1")
                want += c;
        ASSERT_EQ(fresh, want) << ::testing::PrintToString(given);
    }
}

// A caller's line that holds a default line's name keeps that default out, where the name begins a
// character: after a euro sign or FF it does, after a lead byte it is no name.
TEST(WinHttpHeaderTextTest, ANameCountsWhereItBeginsACharacter) {
    for (const std::string& t : testsupport::WalkTable()) {
        const std::string extra = "X-A: " + t + "user-agent: me";
        const std::vector<bool> starts = testsupport::CharacterBoundaries(extra);
        // "X-A: " is 5 bytes long, so this entry tells whether the "u" of "user-agent" begins a
        // character. Only then is it a name that keeps the default User-Agent out.
        const bool named = starts[5 + t.size()];
        const std::string text = WinHttpHeaderText(extra, nullptr);
        ASSERT_EQ(text.find(kDefaultLines[0]) == std::string::npos, named) << ::testing::PrintToString(extra);
    }
}

// The caller's header text is cut into lines at each "\r\n" that stands alone: after a euro sign or FF the
// next line is a line of its own; after a lead byte the line break is part of the line, which is refused.
TEST_F(WinHttpTest, CallerLinesAreCutWhereTheLineBreakStandsAlone) {
    RawServer raw;
    for (const std::string& t : testsupport::WalkTable()) {
        // One request each: the shorter texts hold every pair. A value of spaces alone is no value to send.
        if (t.size() > 2 || t.find_first_not_of(' ') == std::string::npos)
            continue;
        const std::string first = "X-A: " + t;
        // The flag is whether the "\r" just after the first line begins a character. If it does,
        // two lines go out. If it does not, the header step refuses the text and no request is
        // sent.
        const bool cut = testsupport::CharacterBoundaries(first + "\r\nX-B: 1")[first.size()];
        const std::size_t before = raw.Requests().size();
        std::string status;
        HttpRequestWinHttp(raw.Url("/h"), {.extraHeaders = first + "\r\nX-B: 1", .statusText = &status});
        SCOPED_TRACE(::testing::PrintToString(first));
        if (cut) {
            ASSERT_EQ(raw.Requests().size(), before + 1) << status;
            const auto lines = raw.Requests().back().headerLines;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), first), 1) << ::testing::PrintToString(lines);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "X-B: 1"), 1);
        } else {
            EXPECT_EQ(status, kWinHttpHeadersFailed);
            EXPECT_EQ(raw.Requests().size(), before);
        }
    }
}

TEST(WinHttpAnswerTest, HeaderBlockWithBareLineFeedsReadAsCrLf) {
    RawServer raw(
        "HTTP/1.1 302 Found\nLocation: /next\nSet-Cookie: a=1\nContent-Length: 2\n"
        "Connection: close\n\nok");
    std::string status, location, collected, headers;
    // The server ends its lines with bare line feeds. Status, location and cookies are still read,
    // and the returned header block is rewritten with CRLF and ends in an empty line.
    EXPECT_EQ(HttpRequestWinHttp(raw.Url("/lf"), {.collectedCookies = &collected,
                                                  .responseHeaders = &headers,
                                                  .noRedirect = true,
                                                  .location = &location,
                                                  .statusText = &status}),
              "ok");
    EXPECT_EQ(status, "302 Found");
    EXPECT_EQ(location, "/next");
    EXPECT_EQ(collected, "a=1");
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 302 Found\r\nLocation: /next\r\n")) << headers;
    EXPECT_TRUE(headers.ends_with("\r\n\r\n")) << headers;
}

}  // namespace

namespace {

// A reply that is no HTTP at all, a body without end and one byte every 2 s: each is a failed read, with
// what arrived, and the calls return (short deadlines and caps stand in for the real ones).
TEST_F(WinHttpTest, GarbageEndlessAndTricklingAnswersAreFailedReads) {
    // The deadline and body caps are shortened so the endless and trickling replies end quickly.
    // The Restore destructor resets both to 0 on every exit, a failed ASSERT included.
    net::SetDeadlineLimit(500);
    net::SetBodyLimit(64 * 1024);
    struct Restore {
        ~Restore() {
            net::SetDeadlineLimit(0);
            net::SetBodyLimit(0);
        }
    } restore;
    RawServer garbage("garbage\r\n\r\nnot http");
    server.Route("/endless", Reply{.body = std::string(10000, 'e'), .endless = true});
    server.Route("/trickle", Reply{.body = std::string(100, 't'), .trickleBytes = 1, .trickleDelayMs = 2000});
    const struct {
        std::string url;
        std::string wantResult;
    } cases[] = {
        {garbage.Url("/x"), ""},
        {server.Url("/endless"), std::string(64 * 1024, 'e')},
        {server.Url("/trickle"), "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string status;
        EXPECT_EQ(HttpRequestWinHttp(c.url, {.statusText = &status}), c.wantResult);
        EXPECT_EQ(status, kWinHttpReadFailed);
    }
}

}  // namespace
