#include "platform/audio/bass.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/saved_settings.h"
#include "player/player_files.h"
#include "services/config/configuration.h"

namespace {
constexpr int kHighestDevice = 128;
}

void ListOutputDevices() {
    FillOutputDeviceList(Main().Get<kit::ComboBox>("组合框_播放通道"));
    kit::DoEvents();
}

void FillOutputDeviceList(kit::ComboBox& devices) {
    for (G().gDeviceCounter = 1; G().gDeviceCounter <= kHighestDevice; ++G().gDeviceCounter) {
        BASS_DEVICEINFO info;
        if (!BASS_GetDeviceInfo(static_cast<uint32_t>(G().gDeviceCounter), &info)) {
            continue;
        }
        G().gDeviceInfo.name = info.name ? info.name : "";
        G().gDeviceInfo.driver = info.driver ? info.driver : "";
        G().gDeviceInfo.flags = info.flags;
        devices.AddItem(G().gDeviceInfo.name, G().gDeviceCounter);
    }
    if (devices.ItemCount() >= 1) {
        devices.SetSelection(1);
    }
}

void ApplyOutputDevice() {
    kit::ComboBox& devices = Main().Get<kit::ComboBox>("组合框_播放通道");
    const std::string channel =
        ReadConfiguration(kConfigFile, config::kOutputSection, config::kOutputChannelKey);
    if (!channel.empty()) {
        devices.SetSelection(TextToInteger(channel));
    }
    G().gAudioEngine->Free();
    // A stored channel beyond the devices leaves nothing selected. Setting up device 0 would be the silent
    // device, on which songs seem to play; with no device set up, streams fail instead, as they should.
    const int selection = devices.Selection();
    if (selection >= 1) {
        G().gAudioEngine->Init(selection);
    }
}
