#include "platform/net/pump.h"

#include <utility>

#include "platform/net/action_budget.h"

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
    if (std::function<void()> pump = Pump()) {
        // What runs here is the user's next action, with a budget of its own; the time it takes is none of
        // the waits of the action below it.
        OutsideAction aside;
        pump();
    }
}

}  // namespace net
