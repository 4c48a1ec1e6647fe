// Pad click benchmark: the player's real start-up in a copy of the program folder (offscreen, SDL's dummy
// output), then repeated clicks on a pad of the popular category while no song plays (so every click also
// sets the output device up again, as it does for a user). Each trial measures the time from the click to
// the first block the device mixed with the clip's sound in it, less the silence the clip itself begins
// with. The same is measured for a 250 MB clip made at start-up in the copy's category folder (the short
// clip repeated), which the layer must play without reading it whole first.
//
//   pads_bench [trials]     (default 30)
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "platform/audio/audio_control.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/effect_pads.h"
#include "player/main_window/main_window.h"

namespace fs = std::filesystem;
namespace audio = sonaro::audio;

namespace {

std::atomic<bool> gWaiting{false};
std::atomic<long long> gHeardAt{0};

// Milliseconds of silence at the start of a clip, as the layer decodes it.
double LeadingSilenceMs(const std::string& gbkPath) {
    const std::vector<int16_t> samples = audio::DecodeMp3(files::ReadFile(gbkPath));
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    return static_cast<double>((first - samples.begin()) / 2) * 1000.0 / 44100.0;
}

// The pad (1-based) whose file path ends with `tail`, 0 when none.
int PadOf(const std::string& tail) {
    const auto& files = G().gEffectPadFiles;
    auto it =
        std::find_if(files.begin(), files.end(), [&](const std::string& f) { return f.ends_with(tail); });
    return it == files.end() ? 0 : static_cast<int>(it - files.begin()) + 1;
}

// Click to first mixed sample of `pad`, `trials` times, with no song playing; empty when a click is not
// heard.
std::vector<double> Measure(kit::IconList& grid, int pad, int trials, double lead) {
    std::vector<double> latencies;
    for (int trial = 0; trial < trials; ++trial) {
        // Let the previous clip end first, so the next sound is this click's.
        grid.Raise(kit::Event::ItemClick, {0});
        usleep(100000);
        gHeardAt.store(0);
        gWaiting.store(true);
        const long long clickAt = bench::NowNs();
        kit::EventArgs args;
        args.index = pad;
        grid.Raise(kit::Event::ItemClick, args);
        while (gWaiting.load() && bench::NowNs() - clickAt < 2000000000LL) {
            usleep(200);
        }
        if (gHeardAt.load() == 0) {
            std::fprintf(stderr, "trial %d: no sound within 2 s\n", trial + 1);
            return {};
        }
        latencies.push_back((gHeardAt.load() - clickAt) / 1e6 - lead);
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

void Report(const char* what, const std::vector<double>& latencies) {
    std::printf("%s: click to first mixed sample: median %.2f ms, min %.2f ms, max %.2f ms\n", what,
                latencies[latencies.size() / 2], latencies.front(), latencies.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 30;
    const bench::ProgramCopy copy("pads-bench");
    const fs::path& program = copy.Program();
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    kit::EnsureApplication(argc, argv);
    files::SetProgramFolder(program);
    InitGlobals();
    G().gMainWindow = std::make_unique<MainWindow>();
    G().gMainWindow->Load();
    kit::DoEvents();
    if (G().gEffectPadFiles.empty()) {
        std::fprintf(stderr, "the popular category has no clips in %s\n", program.c_str());
        return 1;
    }
    // The clip that starts soonest, so the measure is mostly the player's and the layer's.
    int pad = 1;
    double lead = 1e9;
    for (int i = 1; i <= static_cast<int>(G().gEffectPadFiles.size()); ++i) {
        const double silence = LeadingSilenceMs(G().gEffectPadFiles[i - 1]);
        if (silence < lead) {
            lead = silence;
            pad = i;
        }
    }

    // The long clip: the short one over and over up to 250 MB, beside it in the same folder (the copy is
    // removed with its temporary folder). Its start is the short clip's, so is its leading silence.
    const std::string shortClip = G().gEffectPadFiles[pad - 1];
    const fs::path shortPath = files::ToNativePath(shortClip);
    const std::string clipBytes = files::ReadFile(shortClip);
    const fs::path longPath = shortPath.parent_path() / "~250MB.mp3";
    {
        std::ofstream out(longPath, std::ios::binary);
        for (std::size_t written = 0; written < (std::size_t{250} << 20); written += clipBytes.size()) {
            out.write(clipBytes.data(), static_cast<std::streamsize>(clipBytes.size()));
        }
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", longPath.c_str());
            return 1;
        }
    }
    FillEffectPads();
    kit::DoEvents();
    const int shortPad = PadOf(shortClip);
    const int longPad = PadOf("~250MB.mp3");
    if (shortPad == 0 || longPad == 0) {
        std::fprintf(stderr, "the clips are not listed as pads\n");
        return 1;
    }

    audio::SetMixObserver([](int, const int16_t* samples, int frames) {
        if (gWaiting.load() && std::any_of(samples, samples + frames * 2, [](int16_t s) { return s != 0; })) {
            gHeardAt.store(bench::NowNs());
            gWaiting.store(false);
        }
    });
    kit::IconList& grid = Main().Get<kit::IconList>("图标列表框_音效容器");
    const std::vector<double> shortTimes = Measure(grid, shortPad, trials, lead);
    const std::vector<double> longTimes = Measure(grid, longPad, trials, lead);
    audio::SetMixObserver({});
    if (shortTimes.empty() || longTimes.empty()) {
        return 1;
    }
    std::printf("pad \"%s\" (leading silence %.2f ms taken off), %d clicks each with no song playing:\n",
                codepage::GbkToUtf8(grid.ElementText(shortPad, 2)).c_str(), lead, trials);
    Report("short clip", shortTimes);
    Report("250 MB clip", longTimes);
    std::printf("output opened %d time(s) in all\n", audio::OutputOpenCount());
    ReleaseGlobals();
    audio::Shutdown();
    return 0;
}
