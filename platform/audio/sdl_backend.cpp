// The program's output: SDL2's audio devices. Device 1 is the system's default output (SDL's unnamed
// device), devices 2 and up are the outputs SDL lists, in its order.
#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/audio/output.h"

namespace sonaro::audio {
namespace {

constexpr int kBufferFrames = 512;  // about 12 ms a block

class SdlOutput : public Output {
  public:
    SdlOutput(SDL_AudioDeviceID id, std::unique_ptr<RenderFunction> render)
        : id_(id), render_(std::move(render)) {}
    ~SdlOutput() override {
        if (id_ != 0) {
            SDL_CloseAudioDevice(id_);
        }
    }

    // SDL takes the callback's argument when the device opens, so the render function lives on the heap.
    static std::unique_ptr<Output> Open(const char* name, RenderFunction render) {
        auto holder = std::make_unique<RenderFunction>(std::move(render));
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kBufferFrames;
        want.callback = &SdlOutput::Callback;
        want.userdata = holder.get();
        SDL_AudioSpec have{};
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (id == 0) {
            return nullptr;
        }
        return std::make_unique<SdlOutput>(id, std::move(holder));
    }

    bool Start() override {
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }
    // Pausing takes SDL's device lock, so a callback in progress has finished when it returns.
    void Stop() override { SDL_PauseAudioDevice(id_, 1); }

  private:
    static void Callback(void* user, Uint8* stream, int length) {
        auto* render = static_cast<RenderFunction*>(user);
        (*render)(reinterpret_cast<int16_t*>(stream), length / kBytesPerFrame);
    }

    SDL_AudioDeviceID id_;
    std::unique_ptr<RenderFunction> render_;
};

class SdlBackend : public Backend {
  public:
    SdlBackend() {
        // SDL would otherwise take SIGINT and SIGTERM over, and the program could no longer be ended by them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~SdlBackend() override {
        if (ready_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    int DeviceCount() override { return ready_ ? 1 + std::max(0, SDL_GetNumAudioDevices(0)) : 0; }

    std::string DeviceName(int device) override {
        if (device < 1 || device > DeviceCount()) {
            return "";
        }
        if (device == 1) {
            char* name = nullptr;
            SDL_AudioSpec spec{};
            if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name != nullptr) {
                std::string text = name;
                SDL_free(name);
                return text;
            }
            return "Default";
        }
        const char* name = SDL_GetAudioDeviceName(device - 2, 0);
        return name != nullptr ? name : "";
    }

    std::string DriverName() override {
        const char* driver = ready_ ? SDL_GetCurrentAudioDriver() : nullptr;
        return driver != nullptr ? driver : "";
    }

    std::unique_ptr<Output> Open(int device, RenderFunction render) override {
        if (device == 0) {
            return MakePacedSilentOutput(std::move(render));
        }
        if (device < 1 || device > DeviceCount()) {
            return nullptr;
        }
        std::string name = device == 1 ? std::string() : DeviceName(device);
        return SdlOutput::Open(device == 1 ? nullptr : name.c_str(), std::move(render));
    }

  private:
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace sonaro::audio
