// The connectivity probe's connection attempt: a TCP connection and nothing more, to the host and port the
// address names, bounded by its time-out from the name lookup to the connect. Names are looked up through a
// stand-in so that nothing leaves the machine; every address reached is on 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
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

// What the stand-in lookups were asked, the port they send every name to, and the hold on the hanging one.
// The probe leaves a lookup that does not answer to end on its own thread, so this state outlives every such
// thread: made once, never destroyed.
struct StandIn {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> asked;
    std::atomic<int> loopbackPort{0};
    bool holding = false;  // hanging lookups wait while this holds
    int hanging = 0;       // hanging lookups that have not returned
};

StandIn& Names() {
    static StandIn* names = new StandIn;
    return *names;
}

void Record(const char* host, const char* service) {
    std::lock_guard lock(Names().mutex);
    Names().asked.push_back(std::string(host) + " " + service);
}

int NoSuchName(const char* host, const char* service, const addrinfo*, addrinfo**) {
    Record(host, service);
    return EAI_NONAME;
}

int Loopback(const char* service, const addrinfo* hints, addrinfo** result) {
    return getaddrinfo("127.0.0.1", std::to_string(Names().loopbackPort.load()).c_str(), hints, result);
}

// Every name is 127.0.0.1, at the port the test chose.
int EveryNameIsLoopback(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    Record(host, service);
    return Loopback(service, hints, result);
}

// How long a hanging lookup waits at most for the test to let it go: far past any time-out of these tests.
constexpr auto kHangAtMost = std::chrono::seconds(30);

// A lookup that does not answer until the test lets it go (see HoldLookups), then answers 127.0.0.1.
int HangingLookup(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    StandIn& names = Names();
    {
        std::unique_lock lock(names.mutex);
        names.asked.push_back(std::string(host) + " " + service);
        ++names.hanging;
        names.changed.notify_all();
        names.changed.wait_for(lock, kHangAtMost, [&] { return !names.holding; });
    }
    const int status = Loopback(service, hints, result);
    std::lock_guard lock(names.mutex);
    --names.hanging;
    names.changed.notify_all();
    return status;
}

// While it lives, hanging lookups wait; its end lets them go and waits until they have returned, so none
// outlives the test that started it.
class HoldLookups {
  public:
    HoldLookups() {
        std::lock_guard lock(Names().mutex);
        Names().holding = true;
    }
    ~HoldLookups() {
        StandIn& names = Names();
        std::unique_lock lock(names.mutex);
        names.holding = false;
        names.changed.notify_all();
        if (!names.changed.wait_for(lock, kHangAtMost, [&] { return names.hanging == 0; }))
            ADD_FAILURE() << "a hanging lookup did not return once let go";
    }
    HoldLookups(const HoldLookups&) = delete;
    HoldLookups& operator=(const HoldLookups&) = delete;
    // Waits until the probe's lookup has begun and hangs; false when none has within kHangAtMost.
    bool Begun() {
        std::unique_lock lock(Names().mutex);
        return Names().changed.wait_for(lock, kHangAtMost, [] { return Names().hanging > 0; });
    }
};

class ConnectionCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::lock_guard lock(Names().mutex);
        Names().asked.clear();
    }
    void TearDown() override { net::SetNameLookup(nullptr); }
    std::vector<std::string> Asked() {
        std::lock_guard lock(Names().mutex);
        return Names().asked;
    }
    testsupport::FakeServer server;
};

// Three probes of the server and what they left behind: 0 when each connected, no request reached the server
// and the HTTP library was loaded neither before nor by them.
int ProbeWithoutTheHttpLibrary(const testsupport::FakeServer& server) {
    const bool loadedAtStart = net::CurlLibraryLoaded();
    const std::string port = std::to_string(server.Port());
    const bool first = net::CheckConnection(server.BaseUrl() + "/", 1000);
    const bool second = net::CheckConnection("http://localhost:" + port + "/x?y#z", 1000);
    const bool third = net::CheckConnection("HTTP://user:secret@127.0.0.1:" + port, 1000);
    const size_t requests = server.RequestCount();
    const bool loaded = net::CurlLibraryLoaded();
    std::fprintf(stderr, "loaded at the start: %d, connected: %d %d %d, requests: %zu, loaded after: %d\n",
                 loadedAtStart, first, second, third, requests, loaded);
    return !loadedAtStart && first && second && third && requests == 0 && !loaded ? 0 : 1;
}

// Earlier cases of this process load the HTTP library, so the probes run in a process of their own, started
// afresh from the program's beginning, with a server of its own.
TEST_F(ConnectionCheckTest, AConnectionIsMadeWithoutARequestOrTheHttpLibrary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(ProbeWithoutTheHttpLibrary(server)), ::testing::ExitedWithCode(0), "");
}

TEST_F(ConnectionCheckTest, UnusableAddressesAreFalseWithoutALookup) {
    net::SetNameLookup(EveryNameIsLoopback);
    Names().loopbackPort = server.Port();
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
    Names().loopbackPort = server.Port();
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
            std::lock_guard lock(Names().mutex);
            Names().asked.clear();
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
    HoldLookups hold;
    net::SetNameLookup(HangingLookup);
    Names().loopbackPort = server.Port();
    const auto start = Clock::now();
    EXPECT_FALSE(net::CheckConnection("http://probe.example/", 200));
    const long long took = MsSince(start);
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 2500);  // the lookup itself hangs until the test's end
    // The lookup was asked, and still hangs: the probe did not wait for it.
    ASSERT_TRUE(hold.Begun());
    EXPECT_EQ(Asked(), std::vector<std::string>{"probe.example 80"});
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
