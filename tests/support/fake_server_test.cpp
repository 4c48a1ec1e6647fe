// The fake server must really produce the failures the network tests rely on, or those tests prove nothing.
#include "tests/support/fake_server.h"

#include <gtest/gtest.h>
#include <httplib.h>


using testsupport::FakeServer;
using testsupport::Reply;

TEST(FakeServer, RecordsRequestsAndAnswersScriptedReplies) {
    FakeServer server;
    Reply hello;
    hello.body = "hello";
    hello.headers.emplace_back("X-Test", "1");
    server.Route("/a", hello);
    httplib::Client client("127.0.0.1", server.Port());
    auto res = client.Get("/a?x=%E4%B8%AD", {{"X-Sent", "yes"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "hello");
    EXPECT_EQ(res->get_header_value("X-Test"), "1");
    auto missing = client.Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a?x=%E4%B8%AD");
    EXPECT_EQ(requests[0].path, "/a");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].Header("x-sent"), "yes");
    EXPECT_FALSE(requests[0].HasHeader("REMOTE_ADDR"));
}

TEST(FakeServer, CutsABodyShortAndRedirects) {
    FakeServer server;
    Reply cut;
    cut.body = std::string(1000, 'x');
    cut.cutAfter = 100;
    server.Route("/cut", cut);
    server.Route("/moved", Reply::Redirect("/cut", 301));
    httplib::Client client("127.0.0.1", server.Port());
    auto res = client.Get("/cut");
    EXPECT_FALSE(res) << "a body shorter than its Content-Length must fail the transfer";
    auto moved = client.Get("/moved");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 301);
    EXPECT_EQ(moved->get_header_value("Location"), "/cut");
}

TEST(FakeServer, TricklesAndStallsUntilStopped) {
    auto server = std::make_unique<FakeServer>();
    Reply slow;
    slow.body = "abcdef";
    slow.trickleBytes = 2;
    slow.trickleDelayMs = 1;
    server->Route("/slow", slow);
    Reply stall;
    stall.stallMs = 600000;  // longer than the test time-out: only the server's stop can end it
    server->Route("/stall", stall);
    httplib::Client client("127.0.0.1", server->Port());
    auto res = client.Get("/slow");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "abcdef");

    httplib::Client stalled("127.0.0.1", server->Port());
    stalled.set_read_timeout(0, 200 * 1000);
    EXPECT_FALSE(stalled.Get("/stall")) << "a stalled answer must time the client out";
    // Destroying the server ends the stall; were it to wait, the test would hit its time-out.
    server.reset();
}
