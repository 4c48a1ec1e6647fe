#pragma once
// A fast clock for the transport: while a FastNetClock lives, every idle time-out and deadline of a request
// is measured by a clock that runs kFastClockSpeed (or the speed it was made with) times faster than the
// steady clock, so a bound of seconds is kept, and seen kept, in a fraction of the time. Elapsed() reads
// that clock; WaitsEnded() tells when the window thread last looked at it, which is the end of its last
// network wait, whatever the window did after it.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/transport.h"

namespace testsupport {

// Ten times: fast enough for tests of seconds-long bounds. A busy machine's scheduling delays (tenths of a
// real second) are seconds on this clock, so a test keeps its answers seconds away from the bounds it checks;
// a test whose bounds lie closer together runs a slower clock.
inline constexpr int kFastClockSpeed = 10;

namespace fastclock {
using Clock = std::chrono::steady_clock;
inline std::atomic<int> speed{kFastClockSpeed};
inline std::atomic<Clock::rep> origin{0};
inline std::atomic<std::thread::id> windowThread{};
inline std::atomic<Clock::rep> windowLastLook{0};
}  // namespace fastclock

inline std::chrono::steady_clock::time_point FastClockNow() {
    using fastclock::Clock;
    const Clock::time_point origin{Clock::duration(fastclock::origin.load())};
    return origin + (Clock::now() - origin) * fastclock::speed.load();
}

// A real pause that lasts `fastMs` on a fast clock of that speed.
inline int RealMs(int fastMs, int speed = kFastClockSpeed) {
    return fastMs / speed;
}

class FastNetClock {
  public:
    // The thread that makes the clock is the window thread.
    explicit FastNetClock(int speed = kFastClockSpeed) {
        fastclock::origin.store(fastclock::Clock::now().time_since_epoch().count());
        fastclock::speed.store(speed);
        fastclock::windowThread.store(std::this_thread::get_id());
        Restart();
        net::SetClock(NetClockNow);
    }
    ~FastNetClock() {
        net::SetClock(nullptr);
        fastclock::windowThread.store(std::thread::id());
    }
    FastNetClock(const FastNetClock&) = delete;
    FastNetClock& operator=(const FastNetClock&) = delete;

    // Milliseconds on the fast clock since this clock was made, or since Restart().
    long long Elapsed() const { return Ms(FastClockNow() - start_); }
    // Milliseconds on the fast clock from the start to the window thread's last look at the network's clock
    // (0: none since): the end of its last wait. What the window does after it (lists, pictures) is left
    // out, so a busy machine's slow drawing is not taken for a long wait.
    long long WaitsEnded() const {
        const fastclock::Clock::time_point last{fastclock::Clock::duration(fastclock::windowLastLook.load())};
        return last < start_ ? 0 : Ms(last - start_);
    }
    void Restart() {
        start_ = FastClockNow();
        fastclock::windowLastLook.store(0);
    }

  private:
    static long long Ms(std::chrono::steady_clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }
    static std::chrono::steady_clock::time_point NetClockNow() {
        const auto now = FastClockNow();
        if (std::this_thread::get_id() == fastclock::windowThread.load())
            fastclock::windowLastLook.store(now.time_since_epoch().count());
        return now;
    }
    std::chrono::steady_clock::time_point start_;
};

}  // namespace testsupport
