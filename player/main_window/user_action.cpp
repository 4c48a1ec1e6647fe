/*
 * Keeps a global count of running user actions, each holding a net::ActionBudget while it lives;
 * the last one to end opens, in request order, the windows queued by OpenAfterUserActions.
 */
#include "player/main_window/user_action.h"

#include <algorithm>
#include <vector>

#include "player/globals.h"

UserAction::UserAction() {
    budget_.emplace();
    ++G().gRunningUserActions;
}

UserAction::~UserAction() {
    // The action's waits are over: what the windows do is none of them.
    budget_.reset();
    if (--G().gRunningUserActions > 0)
        return;
    // The list is taken out and cleared before any window opens, so actions started by those
    // windows queue into a fresh list.
    const std::vector<void (*)()> windows = std::move(G().gWindowsAfterUserActions);
    G().gWindowsAfterUserActions.clear();
    for (void (*open)() : windows)
        open();
}

void OpenAfterUserActions(void (*open)()) {
    std::vector<void (*)()>& waiting = G().gWindowsAfterUserActions;
    if (G().gRunningUserActions == 0) {
        open();
        return;
    }
    if (std::find(waiting.begin(), waiting.end(), open) == waiting.end())
        waiting.push_back(open);
}
