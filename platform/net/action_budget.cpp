/*
 * Tracks one wait budget per thread through a thread-local pointer: the outermost ActionBudget
 * sets it, each HeldWait captures it and charges its elapsed time on destruction, and
 * OutsideAction clears it and later restores it.
 */
#include "platform/net/action_budget.h"

#include <algorithm>

#include "platform/net/calls.h"
#include "platform/net/transport.h"

namespace net {
namespace {

thread_local ActionBudget* gOpen = nullptr;

}  // namespace

ActionBudget::ActionBudget() {
    if (gOpen == nullptr) {
        leftMs_ = kWindowReadLimitMs;
        opened_ = true;
        gOpen = this;
    }
}

ActionBudget::~ActionBudget() {
    // Only the scope that opened the budget clears it; nested scopes share it and leave it open.
    if (opened_ && gOpen == this)
        gOpen = nullptr;
}

HeldWait::HeldWait() : budget_(gOpen), start_(ClockNow()) {}

HeldWait::~HeldWait() {
    if (budget_ == nullptr)
        return;
    budget_->leftMs_ -= std::chrono::duration_cast<std::chrono::milliseconds>(ClockNow() - start_).count();
}

int HeldWait::Bound(int ms) const {
    if (budget_ == nullptr)
        return ms;
    // Example: 5000 ms left and 3000 ms already waited, so Bound(10000) gives 2000.
    const long long left =
        budget_->leftMs_ - std::chrono::duration_cast<std::chrono::milliseconds>(ClockNow() - start_).count();
    if (left <= 0)
        return 0;
    return static_cast<int>(std::min<long long>(ms, left));
}

OutsideAction::OutsideAction() : setAside_(gOpen) {
    gOpen = nullptr;
}

OutsideAction::~OutsideAction() {
    // Restoring assumes nested scopes end in reverse order of creation.
    gOpen = setAside_;
}

}  // namespace net
