#include "player/globals.h"

#include <utility>

#include "player/main_window/main_window.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"
#include "player/splash_window/splash_window.h"

namespace {
// Released by ReleaseGlobals only, never by the destructors that run as the process ends: when the toolkit
// ends the process itself (its display is gone), the windows must not be torn down after the toolkit's own
// teardown.
PlayerGlobals* gState = nullptr;
}  // namespace

PlayerGlobals::PlayerGlobals() = default;
PlayerGlobals::~PlayerGlobals() = default;

void InitGlobals() {
    auto* fresh = new PlayerGlobals();
    delete std::exchange(gState, fresh);
}

void ReleaseGlobals() {
    if (!gState) {
        return;
    }
    // The windows go first: their handlers read the rest of the state.
    gState->gSettingsWindow.reset();
    gState->gSkinWindow.reset();
    gState->gSplashWindow.reset();
    gState->gMainWindow.reset();
    delete std::exchange(gState, nullptr);
}

PlayerGlobals& G() {
    return *gState;
}

bool GlobalsExist() {
    return gState != nullptr;
}
