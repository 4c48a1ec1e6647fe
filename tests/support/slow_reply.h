#pragma once
// A service that answers slowly but within every limit of a single read: the first piece of the answer at
// once, the rest in pieces on a timetable, the last `fastMs` after the first on a fast clock of that speed
// (fast_clock.h). A pause between pieces is at most kSlowReplyPauseMs there, far below any idle time-out, and
// a piece sent late does not put the later ones back, so the answer's time does not grow with the machine's
// load. A read cut off before the end has the first piece.
#include <algorithm>
#include <cstddef>

#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"

namespace testsupport {

inline constexpr int kSlowReplyPauseMs = 2000;

inline Reply Slowly(Reply reply, int fastMs, int speed = kFastClockSpeed) {
    const std::size_t pauses =
        static_cast<std::size_t>(std::max(1, (fastMs + kSlowReplyPauseMs - 1) / kSlowReplyPauseMs));
    const std::size_t size = std::max<std::size_t>(reply.body.size(), 1);
    reply.trickleBytes = std::max<std::size_t>((size + pauses) / (pauses + 1), 1);
    const std::size_t pieces = (size + reply.trickleBytes - 1) / reply.trickleBytes;
    reply.trickleDelayMs = RealMs(fastMs, speed) / static_cast<int>(std::max<std::size_t>(pieces - 1, 1));
    reply.trickleOnTimetable = true;
    return reply;
}

}  // namespace testsupport
