#include "player/main_window/close_and_exit.h"

#include <string>

#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/user_action.h"
#include "player/player_files.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"
#include "services/config/configuration.h"
#include "services/defaults/defaults.h"

namespace {

bool GreetingEnabled() {
    return ReadConfiguration(kConfigFile, config::kGreetingSection, config::kGreetingKey) == "是";
}

// A clip from the program folder on the default device beside the chosen one, very quiet, from its start.
HSTREAM PlayClip(const char* clip) {
    ApplyOutputDevice();
    AudioEngine& engine = *G().gAudioEngine;
    engine.Init();
    const HSTREAM stream = engine.CreateStream(clip);
    engine.SetVolume(stream, kClipVolume);
    engine.Play(stream, true);
    return stream;
}

void StopAndFree(HSTREAM stream) {
    G().gAudioEngine->Stop(stream);
    G().gAudioEngine->FreeStream(stream);
}

}  // namespace

bool OnMainWindowCanClose() {
    if (G().gShuttingDown) {
        return false;  // the shut-down under way ends the program itself
    }
    if (ReadConfiguration(kConfigFile, config::kCloseSection, config::kCloseKey) != "不退出") {
        return true;
    }
    kit::Window& window = Main().Window();
    window.Minimise();
    // Without the icon in a notification area (none there, or its picture does not decode) nothing could
    // bring a hidden window back: it stays in the taskbar.
    if (window.TrayIconShown()) {
        window.SetInTaskbar(false);
        window.Hide();
    }
    return false;
}

void OnMainWindowTrayEvent(int kind) {
    kit::Window& window = Main().Window();
    if (kind == 1) {
        window.SetInTaskbar(true);
        window.Show();
        window.SetTopMost(true);
        window.Centre();
        window.SetTopMost(false);
    } else if (kind == 3) {
        window.GetMenu("软件菜单").Popup(kit::MousePosition());
    }
}

void OnFeedbackMenuClick() {
    kit::OpenLink(std::string("tencent://message/?uin=") + defaults::kSupportAccount);
}

void OnExitMenuClick() {
    OnMainWindowDestroying();
}

void OnMainWindowDestroying() {
    if (G().gShuttingDown) {
        return;
    }
    if (ShutdownAndSave()) {
        kit::EndProgram(0);
    }
}

bool ShutdownAndSave() {
    G().gShuttingDown = true;
    if (G().gDesktopLyrics->IsCreated()) {
        G().gDesktopLyrics->Destroy();
    }
    if (SavePlaylistFile(kDefaultListFile) == 1) {
        SavePlaylistFile(kFavouritesFile);
    }
    // The device set-up before the farewell already ends the song and the effect clip.
    HSTREAM farewell = 0;
    if (GreetingEnabled()) {
        farewell = PlayClip(kFarewellClip);
    }
    WriteConfiguration(kConfigFile, config::kPlayModeSection, config::kPlayModeKey, G().gPlayMode);
    if (GreetingEnabled()) {
        // The window thread only waits: no handler may start a song or a pad while the program ends.
        kit::Sleep(kFarewellWaitMs, false);
    }
    StopAndFree(G().gEffectStream);
    StopAndFree(farewell);
    StopAndFree(G().gMusicStream);
    G().gAudioEngine->Free();
    return true;
}

void OnMainCaptionButtonClick(int button) {
    // A click that comes while a song starts or a search waits opens its window once that has ended.
    if (button == 1) {
        OpenAfterUserActions(OpenSkinWindow);
    } else if (button == 2) {
        OpenAfterUserActions(OpenSettingsWindow);
    }
}

void OnAvatarMouseDown() {
    Main().Window().StartDrag();
}

void OnMainWindowMoved() {}

void PlayGreeting() {
    if (!GreetingEnabled()) {
        return;
    }
    // The handle is not kept: the clip ends by itself or at the next device set-up.
    PlayClip(kGreetingClip);
}

void AttachTrayMenuHandlers(kit::Window& window) {
    kit::Menu& menu = window.GetMenu("软件菜单");
    menu.OnItem("使用反馈-参与反馈者有好礼送出", OnFeedbackMenuClick);
    menu.OnItem("退出", OnExitMenuClick);
}
