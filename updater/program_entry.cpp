#include "updater/program_entry.h"

#include <memory>

#include "platform/kit/runtime.h"
#include "platform/net/transport.h"
#include "updater/updater_globals.h"
#include "updater/updater_window.h"

int UpdaterProgramEntry(int argc, char** argv) {
    kit::EnsureApplication(argc, argv);
    // The HTTP library starts once, on this thread, before the download thread can.
    net::TransportAvailable();
    InitUpdaterGlobals();
    kit::SetExitRoutine(ReleaseUpdaterGlobals);
    ShowUpdaterWindow();
    kit::RunMessageLoop();
    ReleaseUpdaterGlobals();
    return 0;
}

void ShowUpdaterWindow() {
    U().gUpdaterWindow = std::make_unique<UpdaterWindow>();
    U().gUpdaterWindow->Load();
}
