#pragma once
// A fast clock for the transport: while a FastNetClock lives, every idle time-out and deadline of a request
// is measured by a clock that runs kFastClockSpeed times faster than the steady clock, so a bound of
// seconds is kept, and seen kept, in a fraction of the time. Elapsed() reads that clock.
#include <chrono>

#include "platform/net/transport.h"

namespace testsupport {

// Ten times: fast enough for tests of seconds-long bounds, slow enough that a busy machine's scheduling delays
// (tenths of a real second) stay small against the bounds' margins.
inline constexpr int kFastClockSpeed = 10;

inline std::chrono::steady_clock::time_point FastClockNow() {
    static const std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
    return origin + (std::chrono::steady_clock::now() - origin) * kFastClockSpeed;
}

// A real pause that lasts `fastMs` on the fast clock.
inline int RealMs(int fastMs) {
    return fastMs / kFastClockSpeed;
}

class FastNetClock {
  public:
    FastNetClock() : start_(FastClockNow()) { net::SetClock(FastClockNow); }
    ~FastNetClock() { net::SetClock(nullptr); }
    FastNetClock(const FastNetClock&) = delete;
    FastNetClock& operator=(const FastNetClock&) = delete;

    // Milliseconds on the fast clock since this clock was made, or since Restart().
    long long Elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(FastClockNow() - start_).count();
    }
    void Restart() { start_ = FastClockNow(); }

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace testsupport
