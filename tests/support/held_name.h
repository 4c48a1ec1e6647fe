#pragma once
// A name look-up that does not answer, for tests of what waits on one. A test binary linked with
// sonaro_held_name (and exporting getaddrinfo, see tests/support/CMakeLists.txt) puts its own getaddrinfo
// in front of the C library's, for libcurl's resolver threads as well as for the program's own code: a
// look-up of kHeldName waits, on no clock, until the test lets it go, and then answers 127.0.0.1; every
// other name goes to the real getaddrinfo.
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

inline constexpr char kHeldName[] = "held-name.test";

// While a HeldNames lives, look-ups of kHeldName wait; its end (or Release) lets every waiting one go. With
// no HeldNames alive a look-up of kHeldName answers at once.
class HeldNames {
  public:
    HeldNames();
    ~HeldNames();
    HeldNames(const HeldNames&) = delete;
    HeldNames& operator=(const HeldNames&) = delete;

    // Lets every waiting look-up of kHeldName answer, and those that come later answer at once.
    void Release();
    // Look-ups of kHeldName that began since this object was made.
    int Started() const;
    // Look-ups of kHeldName waiting now.
    int Waiting() const;
    // "http://held-name.test:<port>" + path.
    static std::string Url(int port, const std::string& path);
};

inline constexpr char kSeveralAddressesName[] = "several-addresses.test";

// While a SeveralAddresses lives, a look-up of kSeveralAddressesName answers at once with 127.0.0.1 once for
// each port given, in that order: a host with several addresses, each with a port of its own (libcurl
// connects to an address as the look-up gives it). With none alive, the name is not found.
class SeveralAddresses {
  public:
    explicit SeveralAddresses(std::vector<int> ports);
    ~SeveralAddresses();
    SeveralAddresses(const SeveralAddresses&) = delete;
    SeveralAddresses& operator=(const SeveralAddresses&) = delete;

    // Look-ups of kSeveralAddressesName answered since this object was made.
    int Answered() const;
    // "http://several-addresses.test" + path.
    static std::string Url(const std::string& path);
};

// How long a test lets a call under test wait before it takes it for stuck: long enough for any busy
// machine, as the calls under test end within a few seconds.
inline constexpr std::chrono::seconds kStuckAfter{60};

// Looks at `done` every few milliseconds of real time until it holds or kStuckAfter has passed; whether it
// held. For what a thread of the code under test does in its own time (a look-up begins, a request arrives).
template <class Done>
bool Eventually(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + kStuckAfter;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs `call` on a thread of its own. Its result when it returned within kStuckAfter; otherwise the held
// look-ups are let go so that it can end, and the result is empty.
template <class Call>
std::optional<std::invoke_result_t<Call>> UnlessStuck(HeldNames& names, Call call) {
    auto future = std::async(std::launch::async, std::move(call));
    if (future.wait_for(kStuckAfter) == std::future_status::ready)
        return future.get();
    names.Release();
    future.wait();
    return std::nullopt;
}

}  // namespace testsupport
