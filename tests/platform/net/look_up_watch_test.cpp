// The watch of a transfer's look-ups, on real libcurl transfers on a thread of their own: an owner ending
// that thread waits for it once its transfer has a connection, and is let go as soon as a look-up starts
// while it waits. The look-up is the test's own getaddrinfo (held_name.h).
#include "platform/net/look_up_watch.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/transport.h"
#include "tests/support/fake_server.h"
#include "tests/support/held_name.h"

namespace {

using testsupport::HeldNames;

// What a transfer's thread and its owner share; the thread may outlive the test.
struct Shared {
    net::LookUpWatch watch;
    std::atomic<bool> stop{false};
    std::atomic<bool> transferEnded{false};
    std::atomic<pid_t> ownerThread{0};
    std::atomic<bool> ownerSeenWaiting{false};
};

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

int StopWhenAsked(void* shared, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Shared*>(shared)->stop ? 1 : 0;
}

// One GET of the address on the calling thread, watched, and ended when the owner asks for it.
void Transfer(const std::shared_ptr<Shared>& shared, const std::string& url) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, StopWhenAsked);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, shared.get());
    shared->watch.Watch(easy);
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    shared->transferEnded = true;
}

// The state letter of a thread of this process ('S': asleep, 'R': running), or 0 when it cannot be read.
char ThreadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// Waits, with a deadline, until the owner's thread is asleep: in EndThread, whose only wait is the one on
// the watch, as nothing else holds the watch's lock.
bool OwnerAsleep(const Shared& shared) {
    return testsupport::Eventually([&] {
        const pid_t owner = shared.ownerThread;
        return owner != 0 && ThreadState(owner) == 'S';
    });
}

class LookUpWatchTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(net::TransportAvailable()); }

    testsupport::FakeServer server_;
};

// Once the transfer has its connection, ending the thread waits for it: the owner that returns knows the
// thread is done with the transfer and with whatever it writes.
TEST_F(LookUpWatchTest, EndingTheThreadOfAConnectedTransferWaitsForIt) {
    server_.Route("/late", testsupport::Reply{.body = "late", .stallMs = 120000});
    HeldNames names;
    names.Release();  // looked up at once, but looked up: the watch sees a look-up begin and end
    auto shared = std::make_shared<Shared>();
    const std::string url = HeldNames::Url(server_.Port(), "/late");
    std::thread thread([shared, url] {
        Transfer(shared, url);
        shared->watch.Finished();
    });
    testsupport::Eventually([&] { return server_.RequestCount() > 0; });
    ASSERT_EQ(server_.RequestCount(), 1u) << "the transfer never reached the server";
    EXPECT_EQ(names.Started(), 1);
    EXPECT_FALSE(shared->watch.LookingUp());

    shared->stop = true;
    shared->watch.EndThread(thread);
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(shared->watch.Dropped());
    EXPECT_TRUE(shared->transferEnded) << "the owner went on while the transfer still ran";
}

// An owner that is already waiting for the thread when the transfer starts to look its host up is let go
// then, and does not wait for the look-up.
TEST_F(LookUpWatchTest, AnOwnerWaitingAsALookUpStartsIsLetGoAtOnce) {
    HeldNames names;
    auto shared = std::make_shared<Shared>();
    const std::string url = HeldNames::Url(server_.Port(), "/a");
    std::thread thread([shared, url] {
        shared->ownerSeenWaiting = OwnerAsleep(*shared);
        Transfer(shared, url);
        shared->watch.Finished();
    });
    const auto ended = testsupport::UnlessStuck(names, [&] {
        shared->ownerThread = gettid();
        shared->watch.EndThread(thread);
        return true;
    });
    ASSERT_TRUE(ended) << "the owner waited for the look-up to end";
    EXPECT_TRUE(shared->ownerSeenWaiting) << "the owner was not seen waiting before the look-up";
    EXPECT_TRUE(shared->watch.Dropped());
    EXPECT_FALSE(thread.joinable());
    // The look-up the owner did not wait for is still held.
    testsupport::Eventually([&] { return names.Waiting() > 0; });
    EXPECT_EQ(names.Waiting(), 1);
    EXPECT_FALSE(shared->transferEnded);
}

}  // namespace
