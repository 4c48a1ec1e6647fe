// The "no sound" device: mixes in real time on a thread of its own and drops what it mixed, so streams on it
// move on as they would on a real device.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/idle_gate.h"
#include "platform/audio/output.h"

namespace sonaro::audio {
namespace {

constexpr int kBlockFrames = 441;  // 10 ms

class PacedSilentOutput : public Output {
  public:
    explicit PacedSilentOutput(RenderFunction render) : render_(std::move(render)) {}
    ~PacedSilentOutput() override { Stop(); }

    bool Start() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable()) {
            return true;
        }
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        gate_.Hold(true);
        if (thread_.joinable()) {
            thread_.join();
        }
        gate_.Hold(false);
    }

    void Wake() override { gate_.Wake(); }

  private:
    void Run() {
        std::vector<int16_t> block(kBlockFrames * kChannels);
        const auto period = std::chrono::microseconds(1000000LL * kBlockFrames / kSampleRate);
        auto next = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            lock.unlock();
            // Asleep here while idle; after a wait the pace starts afresh rather than catching up.
            std::optional<uint64_t> seen = gate_.BeforeRender();
            if (seen) {
                auto now = std::chrono::steady_clock::now();
                if (now - next > 10 * period) {
                    next = now;
                }
                gate_.AfterRender(*seen, render_(block.data(), kBlockFrames));
            }
            lock.lock();
            next += period;
            wake_.wait_until(lock, next, [this] { return stop_; });
        }
    }

    RenderFunction render_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    IdleGate gate_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Output> MakePacedSilentOutput(RenderFunction render) {
    return std::make_unique<PacedSilentOutput>(std::move(render));
}

}  // namespace sonaro::audio
