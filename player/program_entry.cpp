#include "player/program_entry.h"

#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/pending_hooks.h"
#include "player/splash_window/splash_window.h"

int ProgramEntry(int argc, char** argv) {
    kit::EnsureApplication(argc, argv);
    InitGlobals();
    kit::SetExitRoutine(ReleaseGlobals);
    RegisterLyricsWindowClass();
    RunStartup();
    return kit::RunMessageLoop();
}

void RunStartup() {
    G().gSplashWindow = std::make_unique<SplashWindow>();
    G().gSplashWindow->Load();
    // Let the splash reach the screen before the start-up keeps the window thread busy.
    kit::DoEvents();
    G().gMainWindow = std::make_unique<MainWindow>();
    if (G().gMainWindow->Load()) {
        G().gSplashWindow->Destroy();
    }
}
