// One user action's waits share one budget: its reads and its probe together hold the window thread no longer
// than one read may, each taking what remains; a wait that finds nothing left fails at once, as a time-out
// does, without a request; a handler run by a message pump is an action of its own. The service answers each
// read slowly, but within that read's own limits; the transport's clock runs fast.
#include "platform/net/action_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/net/calls.h"
#include "platform/net/connection_check.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"
#include "tests/support/slow_reply.h"

namespace {

using net::Failure;
using testsupport::Reply;

// Answers far from the budget either way, so a busy machine's delays (seconds on the fast clock) change
// nothing: one that fits in its wait with most of the budget to spare, and one that needs nearly all of a
// read's own limit, so it is cut off wherever the budget is partly spent.
constexpr int kFitsMs = 6000;
// A clock half as fast as the usual fast clock: each second of these margins is 200 real ms.
constexpr int kSpeed = 5;
constexpr int kNearlyALimitMs = 19000;
const std::string kAnswer(160, 'a');

// The probe's name lookup answers after 3 s on the fast clock (its own limit is 10 s), with the server's
// address.
int gPort = 0;
int SlowLookup(const char*, const char*, const addrinfo* hints, addrinfo** result) {
    std::this_thread::sleep_for(std::chrono::milliseconds(testsupport::RealMs(3000, kSpeed)));
    return getaddrinfo("127.0.0.1", std::to_string(gPort).c_str(), hints, result);
}

class ActionBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Route("/fits", testsupport::Slowly(Reply{.body = kAnswer}, kFitsMs, kSpeed));
        server_.Route("/slow", testsupport::Slowly(Reply{.body = kAnswer}, kNearlyALimitMs, kSpeed));
        gPort = server_.Port();
    }
    void TearDown() override {
        net::SetMessagePump({});
        net::SetNameLookup(nullptr);
    }
    net::Response Read(const char* path) { return net::HttpRead(server_.Url(path)); }
    std::size_t Requests(const std::string& path) {
        std::size_t n = 0;
        for (const testsupport::RecordedRequest& r : server_.Requests())
            n += r.path == path ? 1 : 0;
        return n;
    }
    // A read cut off by the budget: it went out and kept what had come, the first piece but not all.
    static void ExpectCutShort(const net::Response& read) {
        EXPECT_EQ(read.failure, Failure::kBody) << read.error;
        EXPECT_FALSE(read.body.empty());
        EXPECT_LT(read.body.size(), kAnswer.size());
    }

    testsupport::FakeServer server_;
};

TEST_F(ActionBudgetTest, TheWaitsOfOneActionShareTheWindowsLimit) {
    testsupport::FastNetClock clock(kSpeed);
    {
        const net::ActionBudget action;
        const net::ActionBudget sameAction;  // a scope inside the action shares its budget
        const net::Response first = Read("/fits");
        EXPECT_EQ(first.failure, Failure::kNone) << first.error;
        EXPECT_EQ(first.body, kAnswer);
        // The second read gets what the first left, and is cut off there with what had arrived; alone it
        // would have come whole within its own limit.
        ExpectCutShort(Read("/slow"));
        // Nothing remains: the third read fails as a time-out with no answer does, and never goes out; the
        // probe is not tried either.
        const net::Response third = Read("/slow");
        EXPECT_EQ(third.failure, Failure::kNoResponse);
        EXPECT_EQ(third.body, "");
        EXPECT_FALSE(net::CheckConnection(server_.BaseUrl(), 10000));
        EXPECT_EQ(Requests("/fits"), 1u);
        EXPECT_EQ(Requests("/slow"), 1u);
    }
    // The action's waits ended once the budget was spent; each read on its own limit would have taken
    // 6 + 19 + 19 s.
    const long long held = clock.WaitsEnded();
    EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
    EXPECT_LE(held, net::kWindowReadLimitMs + 12000);

    // Outside an action a read is not cut off by a spent budget.
    const net::Response alone = Read("/fits");
    EXPECT_EQ(alone.failure, Failure::kNone) << alone.error;
    EXPECT_EQ(alone.body, kAnswer);
}

TEST_F(ActionBudgetTest, TheProbeIsOneOfTheWaits) {
    net::SetNameLookup(SlowLookup);
    testsupport::FastNetClock clock(kSpeed);
    const net::ActionBudget action;
    // A probe that takes 3 s to succeed leaves 17 s to an answer that needs 19.
    ASSERT_TRUE(net::CheckConnection("http://probe.example:80/", 10000));
    EXPECT_GE(clock.Elapsed(), 3000);
    ExpectCutShort(Read("/slow"));
    EXPECT_GE(clock.WaitsEnded(), net::kWindowReadLimitMs - 1000);
    EXPECT_LE(clock.WaitsEnded(), net::kWindowReadLimitMs + 12000);
}

TEST_F(ActionBudgetTest, AHandlerRunByTheMessagePumpIsAnActionOfItsOwn) {
    testsupport::FastNetClock clock(kSpeed);
    const net::ActionBudget action;
    ASSERT_EQ(Read("/fits").failure, Failure::kNone);  // 14 s left
    // A click handled between the reads of a request that keeps the window live: its reads get a budget of
    // their own, and the time they take (12 s) is not charged to the action below.
    std::vector<net::Response> nested;
    bool ran = false;
    net::SetMessagePump([&] {
        if (ran)
            return;
        ran = true;
        const net::ActionBudget click;
        nested.push_back(Read("/fits"));
        nested.push_back(Read("/fits"));
    });
    net::RunMessagePump();
    ASSERT_TRUE(ran);
    ASSERT_EQ(nested.size(), 2u);
    for (const net::Response& read : nested) {
        EXPECT_EQ(read.failure, Failure::kNone) << read.error;
        EXPECT_EQ(read.body, kAnswer);
    }
    EXPECT_EQ(Requests("/fits"), 3u);
    // The last read gets the 14 s the first left, not the 2 s that would remain had the click been charged.
    clock.Restart();
    ExpectCutShort(Read("/slow"));
    EXPECT_GE(clock.WaitsEnded(), 14000 - 4000) << "the nested reads' time was charged to the action below";
    EXPECT_LE(clock.WaitsEnded(), 14000 + 10000);
}

}  // namespace
