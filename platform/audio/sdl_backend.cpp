// The program's output: SDL2's audio devices. Device 1 is the system's default output (SDL's unnamed
// device), devices 2 and up are the outputs SDL lists, in its order.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/idle_gate.h"
#include "platform/audio/output.h"

namespace sonaro::audio {
namespace {

// About 46 ms a block. SDL's thread wakes once a block while anything plays, and each wake-up, not the
// mixing, is most of what playback costs; a clip started while nothing plays is mixed at once (the idle
// output wakes for it), one started beside a song waits for the song's next block.
constexpr int kBufferFrames = 2048;

class SdlOutput : public Output {
  public:
    // What SDL's callback thread uses: the render function and the idle rule. SDL takes the callback's
    // argument when the device opens, so it lives on the heap.
    struct Shared {
        RenderFunction render;
        IdleGate gate;
    };

    SdlOutput(SDL_AudioDeviceID id, std::unique_ptr<Shared> shared) : id_(id), shared_(std::move(shared)) {}
    ~SdlOutput() override {
        // A callback waiting while idle holds SDL's device lock, which closing takes: let it leave first.
        shared_->gate.Hold(true);
        if (id_ != 0) {
            SDL_CloseAudioDevice(id_);
        }
    }

    static std::unique_ptr<Output> Open(const char* name, RenderFunction render) {
        auto shared = std::make_unique<Shared>();
        shared->render = std::move(render);
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kBufferFrames;
        want.callback = &SdlOutput::Callback;
        want.userdata = shared.get();
        SDL_AudioSpec have{};
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (id == 0) {
            return nullptr;
        }
        return std::make_unique<SdlOutput>(id, std::move(shared));
    }

    bool Start() override {
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }
    // Pausing takes SDL's device lock, so a callback in progress has finished when it returns; a callback
    // waiting while idle is let go first.
    void Stop() override {
        shared_->gate.Hold(true);
        SDL_PauseAudioDevice(id_, 1);
        shared_->gate.Hold(false);
    }
    void Wake() override { shared_->gate.Wake(); }

  private:
    // SDL's thread would otherwise call this every buffer even when nothing plays (a paused SDL device
    // still wakes that often); while idle it waits here instead, and a Wake() lets it mix at once.
    static void Callback(void* user, Uint8* stream, int length) {
        auto* shared = static_cast<Shared*>(user);
        std::optional<uint64_t> seen = shared->gate.BeforeRender();
        if (!seen) {
            std::memset(stream, 0, static_cast<std::size_t>(length));
            return;
        }
        bool playing = shared->render(reinterpret_cast<int16_t*>(stream), length / kBytesPerFrame);
        shared->gate.AfterRender(*seen, playing);
    }

    SDL_AudioDeviceID id_;
    std::unique_ptr<Shared> shared_;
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
