/*
 * Manual outputs register themselves with the backend when opened and unregister when destroyed.
 * Advance copies that shared list, sorts it by device number and renders every started output
 * block by block on the calling thread. Each output's IdleGate decides whether a block is
 * rendered: an idle output is skipped, and a render that reports nothing playing makes it idle
 * unless a Wake came during that render.
 */
#include "platform/audio/manual_clock.h"

#include <algorithm>

#include "platform/audio/idle_gate.h"

namespace sonaro::audio {

class ManualOutput : public Output {
  public:
    ManualOutput(ManualClockBackend* backend, int device, RenderFunction render)
        : backend_(backend), device_(device), render_(std::move(render)) {}
    // Unregistering here keeps Advance's list from holding a destroyed output; it takes the
    // backend's mutex.
    ~ManualOutput() override { backend_->Remove(this); }

    bool Start() override {
        started_ = true;
        return true;
    }
    void Stop() override { started_ = false; }
    void Wake() override { gate_.Wake(); }

    int device() const { return device_; }
    bool started() const { return started_; }
    // An idle output is passed over, as a real one does not wake while nothing plays.
    void Render(int16_t* out, int frames) {
        if (std::optional<uint64_t> seen = gate_.TryBeforeRender()) {
            // The wake count taken before rendering lets AfterRender ignore a "nothing playing"
            // result when Wake ran during the render.
            gate_.AfterRender(*seen, render_(out, frames));
        }
    }

  private:
    ManualClockBackend* backend_;
    int device_;
    RenderFunction render_;
    bool started_ = false;
    IdleGate gate_;
};

std::string ManualClockBackend::DeviceName(int device) {
    // Names are stored from device 1, so device 0 and out-of-range numbers give an empty name.
    return device >= 1 && device <= DeviceCount() ? names_[device - 1] : "";
}

std::unique_ptr<Output> ManualClockBackend::Open(int device, RenderFunction render) {
    // Device 0, the "no sound" device, is accepted, so DeviceCount() + 1 numbers can be opened.
    if (device < 0 || device > DeviceCount()) {
        return nullptr;
    }
    auto output = std::make_unique<ManualOutput>(this, device, std::move(render));
    std::lock_guard<std::mutex> lock(mutex_);
    outputs_.push_back(output.get());
    return output;
}

void ManualClockBackend::Remove(ManualOutput* output) {
    std::lock_guard<std::mutex> lock(mutex_);
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

void ManualClockBackend::Advance(int64_t frames) {
    // The caller keeps outputs from being destroyed meanwhile (the layer holds its device lock).
    std::vector<ManualOutput*> outputs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With a copy, rendering runs without holding the mutex that Open and Remove take.
        outputs = outputs_;
    }
    // Sorting gives every block the same device order: 1 before 2, and so on.
    std::sort(outputs.begin(), outputs.end(),
              [](const ManualOutput* a, const ManualOutput* b) { return a->device() < b->device(); });
    std::vector<int16_t> block(kBlockFrames * kChannels);
    while (frames > 0) {
        // If kBlockFrames is 1024, then 2500 frames run as blocks of 1024, 1024 and 452.
        int n = static_cast<int>(std::min<int64_t>(frames, kBlockFrames));
        for (ManualOutput* output : outputs) {
            if (output->started()) {
                output->Render(block.data(), n);
            }
        }
        frames -= n;
    }
}

}  // namespace sonaro::audio
