// Sound layer benchmark on SDL's dummy output (real time, no sound card needed):
//  1. click-to-sound: time from BASS_ChannelPlay of a file stream to the first block the device mixed with
//     that stream's sound in it;
//  2. CPU time used per second of playback while two streams play at once.
// Usage: audio_bench [seconds of two-stream playback, default 5]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_control.h"
#include "platform/audio/bass.h"

namespace {

namespace audio = sonaro::audio;
using Clock = std::chrono::steady_clock;

// Reads the CPU time used by all of the process's threads, so the mixing thread's work counts as
// well as main's.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Paths are built from the build-time source directory, so the fixtures must be present in that
// source tree.
std::string Fixture(const char* name) {
    return std::string(SONARO_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    // Rejects zero, negative and unparsable arguments (atof gives 0 on junk); the negated test
    // also rejects NaN.
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
        return 2;
    }
    // The final 0 keeps any SDL_AUDIODRIVER already set; it must come before UseSdlOutput and
    // BASS_Init so the driver is chosen in time.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio::UseSdlOutput();
    if (!BASS_Init(1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "no output device (error %d)\n", BASS_ErrorGetCode());
        return 1;
    }
    const std::string tone = Fixture("tone_cbr.mp3");
    const std::string loud = Fixture("loud_square.mp3");

    // 1. Click to sound.
    std::mutex mutex;
    std::condition_variable heard;
    bool waiting = false;
    Clock::time_point soundAt;
    // Runs on the mixing thread for each block; frames * 2 counts interleaved stereo samples. Only
    // the first nonzero block while waiting is stamped, and later blocks are ignored until the
    // next trial sets waiting again.
    audio::SetMixObserver([&](int, const int16_t* samples, int frames) {
        std::lock_guard<std::mutex> lock(mutex);
        if (waiting && std::any_of(samples, samples + frames * 2, [](int16_t s) { return s != 0; })) {
            soundAt = Clock::now();
            waiting = false;
            heard.notify_all();
        }
    });
    std::vector<double> latencies;
    for (int trial = 0; trial < 30; ++trial) {
        HSTREAM h = BASS_StreamCreateFile(false, tone.c_str(), 0, 0, 0);
        if (h == 0) {
            std::fprintf(stderr, "cannot open %s (error %d)\n", tone.c_str(), BASS_ErrorGetCode());
            return 1;
        }
        Clock::time_point clickAt;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Both values are set under the lock before the play call, so a block mixed at once
            // cannot be missed or stamped before the click.
            waiting = true;
            clickAt = Clock::now();
        }
        BASS_ChannelPlay(h, true);
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate covers spurious wakeups and a notify that lands before the wait
            // starts.
            if (!heard.wait_for(lock, std::chrono::seconds(2), [&] { return !waiting; })) {
                std::fprintf(stderr, "no sound within 2 s\n");
                return 1;
            }
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(soundAt - clickAt).count());
        BASS_StreamFree(h);
        // A short pause between trials, after the stream is freed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    audio::SetMixObserver(nullptr);
    // After sorting, the middle element is the median; with 30 plays, index 15 is the upper of the
    // two middle values.
    std::sort(latencies.begin(), latencies.end());
    std::printf("click to first mixed sample: median %.2f ms, min %.2f ms, max %.2f ms (%zu plays)\n",
                latencies[latencies.size() / 2], latencies.front(), latencies.back(), latencies.size());

    // 2. Two streams at once, started again whenever one ends.
    HSTREAM a = BASS_StreamCreateFile(false, tone.c_str(), 0, 0, 0);
    HSTREAM b = BASS_StreamCreateFile(false, loud.c_str(), 0, 0, 0);
    BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 1.1f);
    BASS_ChannelPlay(a, true);
    BASS_ChannelPlay(b, true);
    double cpuStart = ProcessCpuSeconds();
    Clock::time_point start = Clock::now();
    // Converts a fractional second count, such as 2.5, into the clock's own ticks.
    Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    float layerCpu = 0;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (HSTREAM h : {a, b}) {
            // Restarts a finished stream so both keep playing; the check runs every 50 ms, so a
            // gap can last that long.
            if (BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED) {
                BASS_ChannelPlay(h, true);
            }
        }
        // Keeps the highest CPU percentage BASS reports across the run.
        layerCpu = std::max(layerCpu, BASS_GetCPU());
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // cpu / wall * 1000 gives milliseconds per second; for example, 0.05 s over 5 s is 10 ms, or
    // 1% of one core.
    double cpu = ProcessCpuSeconds() - cpuStart;
    std::printf(
        "two streams: %.2f ms of CPU per second of playback (%.2f%% of one core; mixer's own figure "
        "%.2f%%)\n",
        cpu / wall * 1000.0, cpu / wall * 100.0, layerCpu);
    // BASS is freed before the audio layer shuts down.
    BASS_Free();
    audio::Shutdown();
    return 0;
}
