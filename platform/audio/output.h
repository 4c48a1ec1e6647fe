#pragma once
// Where mixed sound goes: one Output per open device, made by a Backend. Two backends exist: the sound
// system (SDL2) for the program, and a manual clock for tests (manual_clock.h).
//
// The mixed format is fixed: kSampleRate frames a second, two interleaved signed 16-bit channels.
//
// Lifecycle of an Output:
//   1. Backend::Open(device, render) opens the device. Nothing is rendered yet.
//   2. Start() begins pulling: from then on `render` is called, from the output's own thread (the sound
//      system's callback thread, a pacing thread, or the thread that advances a manual clock), each call
//      asking for a block of frames, until Stop() returns.
//   3. Idle: when `render` returns false (nothing plays on the device; the block it filled is silence), the
//      output stops pulling: no further render call, no wake-up of its thread, until Wake(). The device stays
//      open meanwhile, so Wake() makes the next render call follow at once, without opening anything. Wake()
//      may come from any thread and may be called under a lock that `render` takes (it takes only the
//      output's own); a Wake() that comes while a render call runs keeps the output pulling.
//   4. Stop() waits for a render call in progress to finish; after it returns `render` is not called again.
//      Start() may follow again; an output that was idle stays idle until Wake().
//   5. Destroying an Output stops it and closes the device.
// Whoever calls Start, Stop or the destructor must not hold a lock that `render` takes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sonaro::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;
inline constexpr int kBytesPerFrame = 4;

// Fills `frames` frames at `out` (interleaved stereo). True while something plays on the device (the next
// block is wanted); false when nothing does, which lets the output go idle (see above).
using RenderFunction = std::function<bool(int16_t* out, int frames)>;

class Output {
  public:
    virtual ~Output() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Something may play again: an idle output pulls again at once.
    virtual void Wake() = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Number of output devices in the sound library's numbering: devices 1..DeviceCount() exist (1 is the
    // system's default). 0 when the sound system is not available.
    virtual int DeviceCount() = 0;
    // UTF-8 name of device 1..DeviceCount(); "" otherwise.
    virtual std::string DeviceName(int device) = 0;
    virtual std::string DriverName() = 0;
    // Opens device 0 (no sound: paced in real time, output dropped) or 1..DeviceCount(); nullptr on failure.
    virtual std::unique_ptr<Output> Open(int device, RenderFunction render) = 0;
};

// The program's backend over SDL2 (the default). Sets SDL_HINT_NO_SIGNAL_HANDLERS before it starts SDL's
// audio, so signals keep their default meaning.
std::unique_ptr<Backend> MakeSdlBackend();

// An output that renders in real time on a thread of its own and drops the sound ("no sound" device).
std::unique_ptr<Output> MakePacedSilentOutput(RenderFunction render);

}  // namespace sonaro::audio
