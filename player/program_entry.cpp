#include "player/program_entry.h"

#include "platform/kit/runtime.h"
#include "platform/net/pump.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/splash_window/splash_window.h"
#include "services/desktop_lyrics/desktop_lyrics_window.h"

int ProgramEntry(int argc, char** argv) {
    kit::EnsureApplication(argc, argv);
    // The HTTP library is loaded and started by the first web request (platform/net/curl_loader.h), not
    // here: a start-up without the network never needs it. The web requests that keep the window live let
    // its pending messages run through the kit.
    net::SetMessagePump(kit::DoEvents);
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
