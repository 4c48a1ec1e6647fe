#pragma once
// Letting pending window messages run. The window kit sets the hook to its "let pending messages run once";
// until then (and in tests that do not set it) the hook does nothing. The transport calls it on the calling
// thread between its reads, never from inside a libcurl callback. While the pump runs, the running action's
// wait budget is set aside (action_budget.h).
#include <functional>

namespace net {

void SetMessagePump(std::function<void()> pump);  // an empty function restores the no-op
void RunMessagePump();

}  // namespace net
