/*
 * Holds the updater's state in one object owned by a static slot. InitUpdaterGlobals replaces the
 * object, ReleaseUpdaterGlobals drops it and U() dereferences it unchecked, so U() needs a prior
 * Init. Settings live apart in their own static, and the constructor builds the downloader through
 * them, so they must be set before Init.
 */
#include "updater/updater_globals.h"

#include "platform/trust/trust.h"
#include "services/defaults/defaults.h"
#include "updater/updater_files.h"
#include "updater/updater_window.h"

namespace {

std::unique_ptr<UpdaterGlobals>& Slot() {
    static std::unique_ptr<UpdaterGlobals> globals;
    return globals;
}

UpdaterSettings ReleaseSettings() {
    UpdaterSettings settings;
    settings.trustedKey = trust::PublicKeyFromHex(defaults::kPackageSigningKey);
    settings.playerProcessName = kPlayerProgramName;
    settings.makeDownloader = [] { return std::make_unique<download::CurlDownloader>(); };
    return settings;
}

}  // namespace

UpdaterGlobals::UpdaterGlobals() : gDownloader(Settings().makeDownloader()) {}

UpdaterGlobals::~UpdaterGlobals() {
    // The download stops before the window it reports to goes.
    gDownloader.reset();
    gUpdaterWindow.reset();
}

UpdaterSettings& Settings() {
    static UpdaterSettings settings = ReleaseSettings();
    return settings;
}

void ResetUpdaterSettings() {
    Settings() = ReleaseSettings();
}

void InitUpdaterGlobals() {
    // Resetting first lets the old object's destructor run before the new one is constructed.
    Slot().reset();
    Slot() = std::make_unique<UpdaterGlobals>();
}

void ReleaseUpdaterGlobals() {
    Slot().reset();
}

UpdaterGlobals& U() {
    return *Slot();
}

bool UpdaterGlobalsExist() {
    return Slot() != nullptr;
}
