// Playback benchmark: the player's real start-up in a copy of the program folder (offscreen, SDL's dummy
// output) with the music service stood in for by a local server on 127.0.0.1 (the same one the tests use).
//  1. Double-click to sound: the time from a double-click on an entry of the default list to the first block
//     the device mixed with the song in it: the probe, the song info, the web stream opened and played, the
//     now-playing state. Each trial plays the other of two entries.
//  2. CPU: the process's CPU time per second while a song and a pad clip play together (the clip is clicked
//     again whenever it ends).
//
//   playback_bench [trials] [seconds]     (defaults 20 and 5)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "bench/support/thread_cpu.h"
#include "platform/audio/audio_control.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "platform/net/pump.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/playback.h"
#include "tests/support/fake_music_service.h"

namespace audio = sonaro::audio;

namespace {

std::atomic<bool> gWaiting{false};
std::atomic<long long> gHeardAt{0};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string Fixture(const char* name) {
    return files::ReadFile(std::string(SONARO_SOURCE_DIR) + "/tests/fixtures/audio/" + name);
}

// The default list of the songs, as its file holds it.
void WriteDefaultList(const std::vector<testsupport::ServiceSong>& songs) {
    std::vector<std::string> hashes, names;
    for (const testsupport::ServiceSong& song : songs) {
        hashes.push_back(song.hash);
        names.push_back(song.singer + " - " + song.name);
    }
    files::CreateFolder("\\configuration file\\To configure");
    files::WriteFile(kDefaultListFile, PlaylistText(hashes, names));
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 20;
    const double seconds = argc >= 3 ? std::max(1.0, std::atof(argv[2])) : 5.0;
    const bench::ProgramCopy copy("playback-bench");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    testsupport::FakeServer server;
    testsupport::FakeMusicService service(server);
    std::vector<testsupport::ServiceSong> songs(2);
    songs[0] = {"BENCHA0000000000000000000000000A", "甲", "一", "[00:00.10]一\r\n",
                Fixture("mono_8k_61s.mp3"),         "",   false};
    songs[1] = {"BENCHB0000000000000000000000000B", "乙", "二", "[00:00.10]二\r\n",
                Fixture("mono_8k_61s.mp3"),         "",   false};
    for (const auto& song : songs)
        service.AddSong(song);
    setenv("SONARO_SERVICE_BASE", server.BaseUrl().c_str(), 1);
    setenv("SONARO_PROBE_URL", server.BaseUrl().c_str(), 1);

    kit::EnsureApplication(argc, argv);
    net::SetMessagePump(kit::DoEvents);
    files::SetProgramFolder(copy.Program());
    WriteDefaultList(songs);
    InitGlobals();
    G().gMainWindow = std::make_unique<MainWindow>();
    G().gMainWindow->Load();
    kit::DoEvents();
    if (Main().Get<kit::IconList>("图标列表框_歌曲列表").ItemCount() != 2) {
        std::fprintf(stderr, "the default list did not load\n");
        return 1;
    }

    audio::SetMixObserver([](int, const int16_t* samples, int frames) {
        if (gWaiting.load() && std::any_of(samples, samples + frames * 2, [](int16_t s) { return s != 0; })) {
            gHeardAt.store(bench::NowNs());
            gWaiting.store(false);
        }
    });
    kit::IconList& list = Main().Get<kit::IconList>("图标列表框_歌曲列表");
    std::vector<double> latencies;
    for (int trial = 0; trial < trials; ++trial) {
        StopCurrentPlayback();
        usleep(100000);
        gHeardAt.store(0);
        gWaiting.store(true);
        const long long clickAt = bench::NowNs();
        kit::EventArgs args;
        args.index = 1 + trial % 2;
        list.Raise(kit::Event::ItemDoubleClick, args);
        while (gWaiting.load() && bench::NowNs() - clickAt < 5000000000LL)
            usleep(200);
        if (gHeardAt.load() == 0) {
            std::fprintf(stderr, "trial %d: no sound within 5 s\n", trial + 1);
            return 1;
        }
        latencies.push_back((gHeardAt.load() - clickAt) / 1e6);
    }
    audio::SetMixObserver({});
    std::sort(latencies.begin(), latencies.end());
    std::printf("%d double-clicks, song streamed from 127.0.0.1:\n", trials);
    std::printf("double-click to first mixed sample: median %.2f ms, min %.2f ms, max %.2f ms\n",
                latencies[latencies.size() / 2], latencies.front(), latencies.back());

    // 2. CPU per second of wall time: the song alone, then the song and a pad clip together (the clip is
    // clicked again whenever it ends), then nothing playing, for comparison.
    kit::IconList& pads = Main().Get<kit::IconList>("图标列表框_音效容器");
    kit::EventArgs pad;
    pad.index = 1;
    // The song's own pace says whether it glitched: its position moves with the wall clock (SDL's dummy
    // output runs a little fast), and it never stalls waiting for data.
    struct Figure {
        double total = 0;
        bench::CpuSplit split;
        double songSeconds = 0;
        int stalls = 0;
    };
    // The benchmark wakes as seldom as it can, since its own wake-ups count too: once a second to look at the
    // song, and when the clip is due to end (its remaining length, plus 5 ms) to click it again; with nothing
    // to watch it sleeps through the whole period.
    auto measure = [&](bool withClip, int& clicks, bool watch = true) {
        clicks = 0;
        const double cpuStart = CpuSeconds();
        const auto threadsStart = bench::ThreadCpuTimes();
        const long long wallStart = bench::NowNs();
        const long long wallEnd = wallStart + static_cast<long long>(seconds * 1e9);
        const int64_t songStart = G().gAudioEngine->GetPosition(G().gMusicStream);
        int stalls = 0;
        for (long long now = wallStart; now < wallEnd; now = bench::NowNs()) {
            stalls += G().gAudioEngine->IsActive(G().gMusicStream) == 2 ? 1 : 0;
            long long sleepNs = watch ? 1000000000LL : wallEnd - now;
            if (withClip) {
                if (G().gAudioEngine->IsActive(G().gEffectStream) == 0) {
                    pads.Raise(kit::Event::ItemClick, pad);
                    ++clicks;
                }
                const QWORD length = BASS_ChannelGetLength(G().gEffectStream, BASS_POS_BYTE);
                const QWORD at = BASS_ChannelGetPosition(G().gEffectStream, BASS_POS_BYTE);
                if (length != BASS_QWORD_FAIL && at != BASS_QWORD_FAIL && at <= length) {
                    sleepNs = std::min(sleepNs,
                                       static_cast<long long>((length - at) / 4 * 1e9 / 44100) + 5000000LL);
                }
            }
            usleep(static_cast<useconds_t>(
                std::clamp(std::min(sleepNs, wallEnd - now), 1000000LL, 1000000000LL) / 1000));
        }
        const double wall = (bench::NowNs() - wallStart) / 1e9;
        Figure figure;
        figure.total = 100.0 * (CpuSeconds() - cpuStart) / wall;
        figure.split = bench::SplitCpu(threadsStart, bench::ThreadCpuTimes(), wall);
        figure.songSeconds = (G().gAudioEngine->GetPosition(G().gMusicStream) - songStart) / (44100.0 * 4);
        figure.stalls = stalls;
        return figure;
    };
    auto report = [](const char* what, const Figure& f) {
        std::printf(
            "  %-28s %5.2f %% of one core (sound output thread %.2f, main thread %.2f, others %.2f)\n", what,
            f.total, f.split.audio, f.split.main, f.split.other);
    };
    int clicks = 0;
    const Figure songAlone = measure(false, clicks);
    const Figure together = measure(true, clicks);
    const bool songPlaying = G().gAudioEngine->IsActive(G().gMusicStream) == 1;
    StopCurrentPlayback();
    pads.Raise(kit::Event::ItemClick, kit::EventArgs{});
    G().gAudioEngine->Stop(G().gEffectStream);
    usleep(200000);
    int none = 0;
    const Figure idle = measure(false, none, false);
    std::printf("CPU, %.0f s each:\n", seconds);
    report("song alone", songAlone);
    report("song and pad clip together", together);
    report("nothing playing", idle);
    std::printf("  (%d clip starts)\n", clicks);
    std::printf("song played %.2f s in %.0f s alone and %.2f s beside the clip; seen stalled %d times\n",
                songAlone.songSeconds, seconds, together.songSeconds, songAlone.stalls + together.stalls);
    std::printf("song still playing: %s\n", songPlaying ? "yes" : "no");
    ReleaseGlobals();
    audio::Shutdown();
    return 0;
}
