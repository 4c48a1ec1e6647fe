#include "player/globals.h"

#include "player/main_window/main_window.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"
#include "player/splash_window/splash_window.h"

namespace {
std::unique_ptr<PlayerGlobals> gState;
}

PlayerGlobals::PlayerGlobals() = default;
PlayerGlobals::~PlayerGlobals() = default;

void InitGlobals() {
    gState = std::make_unique<PlayerGlobals>();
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
    gState.reset();
}

PlayerGlobals& G() {
    return *gState;
}

bool GlobalsExist() {
    return gState != nullptr;
}
