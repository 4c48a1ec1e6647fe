#pragma once
// A service that answers slowly but within every limit of a single read: the whole answer arrives in about
// `fastMs` on the fast clock (fast_clock.h), in pieces with short pauses, so no idle time-out ends it.
#include <algorithm>
#include <cstddef>

#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"

namespace testsupport {

inline Reply Slowly(Reply reply, int fastMs) {
    constexpr std::size_t kPieces = 16;
    const std::size_t size = std::max<std::size_t>(reply.body.size(), 1);
    reply.trickleBytes = (size + kPieces - 1) / kPieces;
    const std::size_t pieces = (size + reply.trickleBytes - 1) / reply.trickleBytes;
    reply.trickleDelayMs = RealMs(fastMs) / static_cast<int>(std::max<std::size_t>(pieces - 1, 1));
    return reply;
}

}  // namespace testsupport
