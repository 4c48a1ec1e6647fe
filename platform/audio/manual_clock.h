#pragma once
// The tests' backend: outputs that mix only when the clock is advanced, on the advancing thread.
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/output.h"

namespace sonaro::audio {

class ManualOutput;

class ManualClockBackend : public Backend {
  public:
    explicit ManualClockBackend(std::vector<std::string> deviceNames) : names_(std::move(deviceNames)) {}

    int DeviceCount() override { return static_cast<int>(names_.size()); }
    std::string DeviceName(int device) override;
    std::string DriverName() override { return "manual"; }
    std::unique_ptr<Output> Open(int device, RenderFunction render) override;

    // Every started output mixes `frames` frames, device by device in blocks of at most kBlockFrames.
    void Advance(int64_t frames);

    static constexpr int kBlockFrames = 1024;

  private:
    friend class ManualOutput;
    void Remove(ManualOutput* output);

    std::vector<std::string> names_;
    std::mutex mutex_;
    std::vector<ManualOutput*> outputs_;
};

}  // namespace sonaro::audio
