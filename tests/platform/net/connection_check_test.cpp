// The connectivity probe's connection attempt: a TCP connection and nothing more, to the host and port the
// address names, bounded by its time-out from the name lookup to the connect. Names are looked up through a
// stand-in so that nothing leaves the machine; every address reached is on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/calls.h"
#include "platform/net/connection_check.h"
#include "platform/net/curl_loader.h"
#include "platform/net/transport.h"
#include "tests/support/black_hole.h"
#include "tests/support/fake_server.h"
#include "tests/support/raw_server.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// What the stand-in lookups were asked, and the port they send every name to.
std::mutex gAskedMutex;
std::vector<std::string> gAsked;
std::atomic<int> gLoopbackPort{0};

void Record(const char* host, const char* service) {
    std::lock_guard lock(gAskedMutex);
    gAsked.push_back(std::string(host) + " " + service);
}

int NoSuchName(const char* host, const char* service, const addrinfo*, addrinfo**) {
    Record(host, service);
    return EAI_NONAME;
}

// Every name is 127.0.0.1, at the port the test chose.
int EveryNameIsLoopback(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    Record(host, service);
    return getaddrinfo("127.0.0.1", std::to_string(gLoopbackPort.load()).c_str(), hints, result);
}

// A lookup that hangs far past any time-out of these tests before it gives its answer.
int HangingLookup(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return EveryNameIsLoopback(host, service, hints, result);
}

class ConnectionCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::lock_guard lock(gAskedMutex);
        gAsked.clear();
    }
    void TearDown() override { net::SetNameLookup(nullptr); }
    std::vector<std::string> Asked() {
        std::lock_guard lock(gAskedMutex);
        return gAsked;
    }
    testsupport::FakeServer server;
};

TEST_F(ConnectionCheckTest, AConnectionIsMadeWithoutARequestOrTheHttpLibrary) {
    EXPECT_TRUE(net::CheckConnection(server.BaseUrl() + "/", 1000));
    EXPECT_TRUE(net::CheckConnection("http://localhost:" + std::to_string(server.Port()) + "/x?y#z", 1000));
    EXPECT_TRUE(net::CheckConnection("HTTP://user:secret@127.0.0.1:" + std::to_string(server.Port()), 1000));
    EXPECT_EQ(server.RequestCount(), 0u);
    // The library stays out of a fresh process of this program that makes a probe (the cases run before
    // this one in the same process may have loaded it).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool connected = net::CheckConnection(server.BaseUrl() + "/", 1000);
            std::_Exit(!connected ? 1 : net::CurlLibraryLoaded() ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ConnectionCheckTest, UnusableAddressesAreFalseWithoutALookup) {
    net::SetNameLookup(EveryNameIsLoopback);
    gLoopbackPort = server.Port();
    const std::string port = std::to_string(server.Port());
    const std::vector<std::string> unusable = {
        "",
        "127.0.0.1:" + port,
        "ftp://127.0.0.1:" + port + "/",
        "file:///etc/hosts",
        "http://",
        "http:///path",
        "http://:" + port + "/",
        "http://probe.example:0/",
        "http://probe.example:65536/",
        "http://probe.example:8x/",
        "http://probe.example:" + port + "\r\n/",
        "http://probe.example\t:" + port + "/",
        "http://probe.exa mple/",
        "http://probe.\x7F"
        "example/",
        "http://\xB0\xD9\xB6\xC8.example/",
        "http://[::1/",
    };
    for (const std::string& url : unusable) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(net::CheckConnection(url, 1000));
    }
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ConnectionCheckTest, TheNameAndPortOfTheAddressAreLookedUp) {
    net::SetNameLookup(EveryNameIsLoopback);
    gLoopbackPort = server.Port();
    const struct {
        std::string url;
        std::string asked;
    } cases[] = {
        {"http://probe.example/", "probe.example 80"},
        {"https://probe.example/", "probe.example 443"},
        {"http://probe.example:8080", "probe.example 8080"},
        {"https://probe.example:/?q=1", "probe.example 443"},
        {"http://name:pw@probe.example:81/a@b", "probe.example 81"},
        {"http://[::1]:82/", "::1 82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        {
            std::lock_guard lock(gAskedMutex);
            gAsked.clear();
        }
        EXPECT_TRUE(net::CheckConnection(c.url, 1000));
        EXPECT_EQ(Asked(), std::vector<std::string>{c.asked});
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ConnectionCheckTest, AnUnresolvableNameIsFalse) {
    net::SetNameLookup(NoSuchName);
    EXPECT_FALSE(net::CheckConnection("http://probe.invalid/", 1000));
    EXPECT_EQ(Asked(), std::vector<std::string>{"probe.invalid 80"});
}

TEST_F(ConnectionCheckTest, ALookupThatHangsEndsWithTheTimeOut) {
    net::SetNameLookup(HangingLookup);
    gLoopbackPort = server.Port();
    const auto start = Clock::now();
    EXPECT_FALSE(net::CheckConnection("http://probe.example/", 200));
    const long long took = MsSince(start);
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 2500);  // the lookup itself runs on for 3 s
}

TEST_F(ConnectionCheckTest, AConnectThatIsNeverAnsweredEndsWithTheTimeOut) {
    testsupport::BlackHole hole;
    for (int timeoutMs : {200, 600}) {
        SCOPED_TRACE(timeoutMs);
        const auto start = Clock::now();
        EXPECT_FALSE(net::CheckConnection(hole.Url("/"), timeoutMs));
        const long long took = MsSince(start);
        EXPECT_GE(took, timeoutMs - 10);
        EXPECT_LT(took, timeoutMs + 2000);
    }
    // The time-out limit of the tests bounds the probe's own time-out as it bounds every other.
    net::SetTimeoutLimit(300);
    const auto start = Clock::now();
    EXPECT_FALSE(net::CheckConnection(hole.Url("/"), 10000));
    net::SetTimeoutLimit(0);
    EXPECT_LT(MsSince(start), 2300);
}

TEST_F(ConnectionCheckTest, AClosedPortIsFalseAtOnce) {
    const auto start = Clock::now();
    EXPECT_FALSE(
        net::CheckConnection("http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/", 5000));
    EXPECT_LT(MsSince(start), 2500);
}

}  // namespace
