#pragma once
// One wait budget per user action. A handler that makes the window wait for the network opens an
// ActionBudget; until it closes, every wait that holds the window thread (the plain read, the full request,
// the service's reads, the connectivity probe) takes at most what remains of it, besides its own limits, and
// what it waited is taken off. So an action that chains several reads holds the window no longer than one
// read may. A handler that runs inside a message pump is an action of its own: the budget below it is set
// aside while the pump runs, and the time spent there is not charged to it. Requests that let window
// messages run (song downloads) keep the window live and are not bounded by it.
// Budgets belong to the thread that opens them (the window thread) and are measured on the transport's
// clock (SetClock).
#include <chrono>

namespace net {

class ActionBudget {
  public:
    // Opens a budget of kWindowReadLimitMs, unless an action's budget is open already: this scope is then
    // part of that action and shares it.
    ActionBudget();
    ~ActionBudget();
    ActionBudget(const ActionBudget&) = delete;
    ActionBudget& operator=(const ActionBudget&) = delete;

  private:
    long long leftMs_ = 0;
    bool opened_ = false;
    friend class HeldWait;
    friend class OutsideAction;
};

// One wait that holds the window thread, from its making to its end; the time between is charged to the
// action's budget open at its making (none: nothing is charged).
class HeldWait {
  public:
    HeldWait();
    ~HeldWait();
    HeldWait(const HeldWait&) = delete;
    HeldWait& operator=(const HeldWait&) = delete;

    // ms (above 0), or what remains of the action's budget when that is less; 0 when nothing remains.
    int Bound(int ms) const;
    // True when the action's budget is spent: the wait must not begin.
    bool Spent() const { return Bound(1) == 0; }

  private:
    ActionBudget* budget_;
    std::chrono::steady_clock::time_point start_;
};

// While it lives, no action's budget is open: for message pumps, whose handlers are actions of their own.
class OutsideAction {
  public:
    OutsideAction();
    ~OutsideAction();
    OutsideAction(const OutsideAction&) = delete;
    OutsideAction& operator=(const OutsideAction&) = delete;

  private:
    ActionBudget* setAside_;
};

}  // namespace net
