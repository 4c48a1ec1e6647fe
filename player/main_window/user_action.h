#pragma once
// A user action that makes the window wait for the network: a search, a song start, loading the lyrics, a
// download's play address. Its waits share one budget (net::ActionBudget), so the window is held no longer
// than one read may hold it, however many reads the action chains. A window the user asks for while it runs
// (settings, skins) opens once it has ended: a nested window's modal loop would otherwise hold the action,
// and the song the user asked for first, for as long as that window stays open.
#include <optional>

#include "platform/net/action_budget.h"

class UserAction {
  public:
    UserAction();
    // The last action to end opens the windows asked for meanwhile.
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

  private:
    std::optional<net::ActionBudget> budget_;
};

// Opens a window now, or once the running user actions have ended; asked for twice meanwhile, it opens once.
void OpenAfterUserActions(void (*open)());
