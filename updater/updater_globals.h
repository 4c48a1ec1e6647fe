#pragma once
// The updater's global state: one object, created by InitUpdaterGlobals before the window exists and
// released by ReleaseUpdaterGlobals (the exit routine), which destroys the downloader and so stops a download
// that still runs. Tests build it afresh with the same two calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/download/downloader.h"

class UpdaterWindow;

struct UpdaterGlobals {
    std::string gUpdaterPageText;
    std::string gUpdaterLocalVersion;
    std::vector<std::string> gUpdaterVersionFields;
    download::TaskParam gDownloadParams;
    std::unique_ptr<download::Downloader> gDownloader;
    double gDownloadTotalBytes = 0;
    std::unique_ptr<UpdaterWindow> gUpdaterWindow;

    UpdaterGlobals();
    ~UpdaterGlobals();
};

// What the updater trusts and whom it ends. The program uses the release values; tests give their own key
// and a process name of their own, so no test ends another's program.
struct UpdaterSettings {
    std::string trustedKey;  // the maker's Ed25519 public key, 32 bytes
    std::string playerProcessName;
    // Makes the downloader of a new global state (the real one unless a test drives its own).
    std::function<std::unique_ptr<download::Downloader>()> makeDownloader;
};
UpdaterSettings& Settings();
// Back to the release values.
void ResetUpdaterSettings();

void InitUpdaterGlobals();
void ReleaseUpdaterGlobals();
UpdaterGlobals& U();
bool UpdaterGlobalsExist();
