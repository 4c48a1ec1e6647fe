#include "player/main_window/user_action.h"

#include <algorithm>
#include <vector>

namespace {

int gRunning = 0;
std::vector<void (*)()> gWaitingWindows;

}  // namespace

UserAction::UserAction() {
    budget_.emplace();
    ++gRunning;
}

UserAction::~UserAction() {
    // The action's waits are over: what the windows do is none of them.
    budget_.reset();
    if (--gRunning > 0)
        return;
    const std::vector<void (*)()> windows = std::move(gWaitingWindows);
    gWaitingWindows.clear();
    for (void (*open)() : windows)
        open();
}

void OpenAfterUserActions(void (*open)()) {
    if (gRunning == 0) {
        open();
        return;
    }
    if (std::find(gWaitingWindows.begin(), gWaitingWindows.end(), open) == gWaitingWindows.end())
        gWaitingWindows.push_back(open);
}
