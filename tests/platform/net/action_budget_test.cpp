// One user action's waits share one budget: its reads and its probe together hold the window thread no longer
// than one read may, each taking what remains; a wait that finds nothing left fails at once, as a time-out
// does, without a request; a handler run by a message pump is an action of its own. The service answers each
// read slowly, but within that read's own limits; the transport's clock runs fast.
#include "platform/net/action_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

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

constexpr int kSlowMs = 15000;  // each answer: inside a read's own limit, two of them over the budget
const std::string kAnswer(160, 'a');

// The probe's name lookup answers after 8 s on the fast clock, with the server's address.
int gPort = 0;
int SlowLookup(const char*, const char*, const addrinfo* hints, addrinfo** result) {
    std::this_thread::sleep_for(std::chrono::milliseconds(testsupport::RealMs(8000)));
    return getaddrinfo("127.0.0.1", std::to_string(gPort).c_str(), hints, result);
}

class ActionBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Route("/slow", testsupport::Slowly(Reply{.body = kAnswer}, kSlowMs));
        gPort = server_.Port();
    }
    void TearDown() override {
        net::SetMessagePump({});
        net::SetNameLookup(nullptr);
    }
    net::Response SlowRead() { return net::HttpRead(server_.Url("/slow")); }

    testsupport::FakeServer server_;
};

TEST_F(ActionBudgetTest, TheWaitsOfOneActionShareTheWindowsLimit) {
    testsupport::FastNetClock clock;
    {
        const net::ActionBudget action;
        const net::ActionBudget sameAction;  // a scope inside the action shares its budget
        const net::Response first = SlowRead();
        EXPECT_EQ(first.failure, Failure::kNone) << first.error;
        EXPECT_EQ(first.body, kAnswer);
        // The second read gets what the first left, and is cut off there with what had arrived.
        const net::Response second = SlowRead();
        EXPECT_EQ(second.failure, Failure::kBody);
        EXPECT_LT(second.body.size(), kAnswer.size());
        EXPECT_EQ(server_.RequestCount(), 2u);
        // Nothing remains: the third read fails as a time-out with no answer does, and never goes out; so
        // does the probe.
        const long long spentAt = clock.Elapsed();
        const net::Response third = SlowRead();
        EXPECT_EQ(third.failure, Failure::kNoResponse);
        EXPECT_EQ(third.body, "");
        EXPECT_FALSE(net::CheckConnection(server_.BaseUrl(), 10000));
        EXPECT_EQ(server_.RequestCount(), 2u);
        EXPECT_LT(clock.Elapsed() - spentAt, 1000);
    }
    const long long held = clock.Elapsed();
    EXPECT_LE(held, net::kWindowReadLimitMs + 3000);
    EXPECT_GE(held, net::kWindowReadLimitMs - 2000);

    // Outside an action each read has its own limit again.
    EXPECT_EQ(SlowRead().failure, Failure::kNone);
}

TEST_F(ActionBudgetTest, TheProbeIsOneOfTheWaits) {
    net::SetNameLookup(SlowLookup);
    testsupport::FastNetClock clock;
    const net::ActionBudget action;
    // A probe that takes 8 s to succeed leaves 12 s to the answer, which needs 15.
    ASSERT_TRUE(net::CheckConnection("http://probe.example:80/", 10000));
    EXPECT_GE(clock.Elapsed(), 8000 - 1000);
    EXPECT_EQ(SlowRead().failure, Failure::kBody);
    EXPECT_LE(clock.Elapsed(), net::kWindowReadLimitMs + 3000);
}

TEST_F(ActionBudgetTest, AHandlerRunByTheMessagePumpIsAnActionOfItsOwn) {
    testsupport::FastNetClock clock;
    const net::ActionBudget action;
    ASSERT_EQ(SlowRead().failure, Failure::kNone);  // 5 s left
    // A click handled between the reads of a request that keeps the window live: its own read gets its own
    // budget, and the time it takes is not charged to the action below.
    net::Response nested;
    bool ran = false;
    net::SetMessagePump([&] {
        if (ran)
            return;
        ran = true;
        const net::ActionBudget click;
        nested = SlowRead();
    });
    net::RunMessagePump();
    ASSERT_TRUE(ran);
    EXPECT_EQ(nested.failure, Failure::kNone) << nested.error;
    EXPECT_EQ(nested.body, kAnswer);
    clock.Restart();
    const net::Response last = SlowRead();
    EXPECT_EQ(last.failure, Failure::kBody);
    EXPECT_GE(clock.Elapsed(), 5000 - 2000) << "the nested read's time was charged to the action below";
    EXPECT_LE(clock.Elapsed(), 5000 + 3000);
}

}  // namespace
