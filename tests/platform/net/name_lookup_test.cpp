// A host name whose look-up never answers holds no wait past its limits: the plain read ends with the
// action's budget, and a full request, direct or redirected to such a host, ends at its own time-out, each
// while the look-up still waits. A host with several addresses, the first of which does not answer, is
// reached through the next. The look-up is the test's own getaddrinfo (held_name.h), which libcurl's
// resolver threads call as well. The transport's clock runs fast, except where what is tested is timed by
// libcurl itself, on the real clock: there the limits are short instead.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "platform/net/action_budget.h"
#include "platform/net/calls.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "tests/support/black_hole.h"
#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"
#include "tests/support/held_name.h"

namespace {

using net::Failure;
using testsupport::HeldNames;
using testsupport::Reply;

class NameLookupTest : public ::testing::Test {
  protected:
    void TearDown() override {
        net::SetTimeoutLimit(0);
        net::SetDeadlineLimit(0);
        net::SetMessagePump({});
    }

    testsupport::FakeServer server_;
};

// The stand-in is the look-up libcurl uses: once let go, the held name leads to the fake server.
TEST_F(NameLookupTest, TheHeldNameIsLookedUpByTheStandInAndLeadsToTheServer) {
    server_.Route("/a", Reply{.body = "hello"});
    HeldNames names;
    names.Release();
    const net::Response read = net::HttpRead(HeldNames::Url(server_.Port(), "/a"));
    EXPECT_EQ(read.failure, Failure::kNone) << read.error;
    EXPECT_EQ(read.body, "hello");
    EXPECT_EQ(names.Started(), 1);
}

TEST_F(NameLookupTest, APlainReadEndsWithTheActionsBudgetWhileTheLookUpWaits) {
    server_.Route("/a", Reply{.body = "hello"});
    const testsupport::FastNetClock clock;
    HeldNames names;
    const std::string url = HeldNames::Url(server_.Port(), "/a");
    const auto ended = testsupport::UnlessStuck(names, [&] {
        // The budget belongs to the thread that opens it: the one that reads.
        const net::ActionBudget action;
        net::Response first = net::HttpRead(url);
        const int waiting = names.Waiting();
        // Nothing of the budget remains: the next read of the action goes nowhere.
        net::Response second = net::HttpRead(url);
        return std::tuple{first, waiting, second, names.Started()};
    });
    ASSERT_TRUE(ended) << "the read waited for the look-up to end";
    const auto& [first, waiting, second, started] = *ended;
    EXPECT_EQ(first.failure, Failure::kConnect) << first.error;
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(second.failure, Failure::kNoResponse);
    EXPECT_EQ(second.error, "deadline passed");
    EXPECT_EQ(started, 1);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(NameLookupTest, AFullRequestEndsAtItsOwnTimeOutWhileTheLookUpWaits) {
    const testsupport::FastNetClock clock;
    server_.Route("/away", [this](const testsupport::RecordedRequest&) {
        return Reply::Redirect(HeldNames::Url(server_.Port(), "/there"));
    });
    server_.Route("/there", Reply{.body = "there"});
    struct Case {
        const char* name;
        std::string url;
        bool pumpMessages;
    };
    const Case cases[] = {
        {"the host's own name", HeldNames::Url(server_.Port(), "/there"), false},
        {"a redirect to the name", server_.Url("/away"), false},
        {"letting window messages run", HeldNames::Url(server_.Port(), "/there"), true},
        {"redirected, letting window messages run", server_.Url("/away"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.ClearRequests();
        HeldNames names;
        net::Request request;
        request.url = c.url;
        request.pumpMessages = c.pumpMessages;
        request.connectTimeoutMs = 3000;
        request.idleTimeoutMs = 3000;
        request.deadlineMs = 120000;
        const auto ended = testsupport::UnlessStuck(names, [&] {
            net::Response response = net::Perform(request);
            return std::pair{response, names.Waiting()};
        });
        if (!ended) {
            ADD_FAILURE() << "the request waited for the look-up to end";
            continue;
        }
        EXPECT_FALSE(ended->first.Complete());
        EXPECT_EQ(ended->first.body, "");
        EXPECT_EQ(ended->second, 1);
        EXPECT_EQ(names.Started(), 1);
        for (const auto& seen : server_.Requests())
            EXPECT_EQ(seen.path, "/away");
    }
}

using RealClock = std::chrono::steady_clock;

long long RealMsSince(RealClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now() - start).count();
}

// libcurl's own connect time-out runs on the real clock, and when it passes during a look-up libcurl waits
// for the look-up to end. Here the transport's limit is on the real clock too, as in the program, and it
// must still end the request while the look-up waits: also after a nested handler (a dialog the user
// keeps open) that outlasts every connect limit while the look-up is under way.
TEST_F(NameLookupTest, OnTheRealClockALookUpHeldPastTheConnectLimitEndsAtTheLimit) {
    constexpr int kConnectMs = 1000;
    struct Case {
        const char* name;
        bool pumpMessages;
        bool longNestedHandler;
    };
    const Case cases[] = {
        {"blocking", false, false},
        {"letting window messages run", true, false},
        {"a nested handler outlasting the limits during the look-up", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldNames names;
        int longHandlers = 0;
        net::SetMessagePump([&] {
            if (!c.longNestedHandler || longHandlers > 0 || names.Waiting() == 0)
                return;
            ++longHandlers;
            // Past the transport's limit and libcurl's, whatever margin it keeps (a few seconds at most).
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * kConnectMs + 2000));
        });
        net::Request request;
        request.url = HeldNames::Url(server_.Port(), "/there");
        request.pumpMessages = c.pumpMessages;
        request.connectTimeoutMs = kConnectMs;
        request.idleTimeoutMs = kConnectMs;
        request.deadlineMs = 120000;
        const auto start = RealClock::now();
        const auto ended = testsupport::UnlessStuck(names, [&] {
            net::Response response = net::Perform(request);
            return std::tuple{response, names.Waiting(), RealMsSince(start)};
        });
        net::SetMessagePump({});
        if (!ended) {
            ADD_FAILURE() << "the request waited for the look-up to end";
            continue;
        }
        const auto& [response, waiting, ms] = *ended;
        EXPECT_EQ(response.failure, Failure::kConnect) << response.error;
        EXPECT_EQ(waiting, 1);
        EXPECT_GE(ms, kConnectMs);
        EXPECT_EQ(longHandlers, c.longNestedHandler ? 1 : 0);
        EXPECT_EQ(names.Started(), 1);
    }
    EXPECT_EQ(server_.RequestCount(), 0u);
}

// A host name with two addresses, the first of which never completes a connection (a host that is down),
// the second the server: libcurl gives the first part of the connect time and moves on to the next, which
// answers, all within the transport's connect limit.
TEST_F(NameLookupTest, AHostWhoseFirstAddressDoesNotAnswerIsReachedThroughTheNext) {
    server_.Route("/a", Reply{.body = "second"});
    const testsupport::BlackHole dead;
    const testsupport::SeveralAddresses addresses({dead.Port(), server_.Port()});
    for (const bool pump : {false, true}) {
        SCOPED_TRACE(pump ? "letting window messages run" : "blocking");
        server_.ClearRequests();
        net::Request request;
        request.url = testsupport::SeveralAddresses::Url("/a");
        request.pumpMessages = pump;
        request.connectTimeoutMs = 4000;
        request.idleTimeoutMs = 4000;
        const net::Response response = net::Perform(request);
        EXPECT_EQ(response.failure, Failure::kNone) << response.error;
        EXPECT_EQ(response.body, "second");
        EXPECT_EQ(server_.RequestCount(), 1u);
    }
    EXPECT_EQ(addresses.Answered(), 2);
}

}  // namespace
