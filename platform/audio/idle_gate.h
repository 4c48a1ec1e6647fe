#pragma once
// The idle rule of an output (output.h): after a render call that found nothing playing, the pulling thread
// waits here, asleep, until Wake(); Hold(true) lets it leave at once without rendering (the output stops or
// closes). A Wake() that arrives while a render call runs is counted, so the output never goes idle on a
// block that was mixed before a stream started.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace sonaro::audio {

class IdleGate {
  public:
    // Before a render call, on the pulling thread: waits while idle. The wake count to hand to AfterRender,
    // or nothing when held (fill silence, do not render).
    std::optional<uint64_t> BeforeRender() {
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_.wait(lock, [this] { return !idle_ || held_; });
        if (held_) {
            return std::nullopt;
        }
        return wakes_;
    }

    // The same without waiting (a manual clock's advance): nothing when idle or held.
    std::optional<uint64_t> TryBeforeRender() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_ || held_) {
            return std::nullopt;
        }
        return wakes_;
    }

    // After a render call: `playing` is what it returned.
    void AfterRender(uint64_t seen, bool playing) {
        if (playing) {
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (wakes_ == seen) {
            idle_ = true;
        }
    }

    void Wake() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
        idle_ = false;
        wanted_.notify_all();
    }

    void Hold(bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = on;
        wanted_.notify_all();
    }

    bool Idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return idle_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wanted_;
    uint64_t wakes_ = 0;
    bool idle_ = false;
    bool held_ = false;
};

}  // namespace sonaro::audio
