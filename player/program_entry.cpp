#include "player/program_entry.h"

#include "platform/kit/runtime.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/pending_hooks.h"
#include "player/splash_window/splash_window.h"
#include "services/desktop_lyrics/desktop_lyrics_window.h"

int ProgramEntry(int argc, char** argv) {
    kit::EnsureApplication(argc, argv);
    // The HTTP library starts once, on this thread, before any download thread can; the web requests
    // that keep the window live let its pending messages run through the kit.
    net::TransportAvailable();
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
