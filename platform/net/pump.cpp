#include "platform/net/pump.h"

#include <utility>

namespace net {
namespace {

std::function<void()>& Pump() {
    static std::function<void()> pump;
    return pump;
}

}  // namespace

void SetMessagePump(std::function<void()> pump) {
    Pump() = std::move(pump);
}

void RunMessagePump() {
    // A copy, so a handler that replaces the hook while it runs does not destroy the running function.
    if (std::function<void()> pump = Pump())
        pump();
}

}  // namespace net
