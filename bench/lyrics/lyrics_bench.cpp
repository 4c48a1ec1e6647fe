// Lyrics benchmark, on the player's real start-up in a copy of the program folder (offscreen, SDL's dummy
// output, a 1920 x 1040 work area):
//  1. one frame: SetText of a two-line lyric (the current line over the next, as the lyrics timer writes it)
//     at the window's default size, which draws the frame and hands it to the window; `frames` times;
//  2. the lyrics timer at its 1000 ms period while a 61-second song plays with a line every second and the
//     desktop lyrics on: the window thread's CPU inside each tick, the repaints it asks for included (they
//     run before the tick's time is taken), against the goal; and beside it the whole process's CPU share
//     with the timer on and with it stopped, each a figure of its own.
//
//   lyrics_bench [frames] [seconds]     (defaults 300 and 12)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "bench/support/resident_memory.h"
#include "bench/support/statistics.h"
#include "platform/codepage/gbk_text.h"
#include "platform/drawing/testing.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/main_window.h"

namespace {

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Share {
    double processPercent;
    double wallMs;
};

// The process's CPU share of one core while the window thread runs its messages for `seconds`.
Share RunFor(int seconds) {
    const double cpu = bench::ProcessorMs();
    const long long start = bench::NowNs();
    kit::Sleep(seconds * 1000);
    const double wall = static_cast<double>(bench::NowNs() - start) / 1e6;
    return {100.0 * (bench::ProcessorMs() - cpu) / wall, wall};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 300;
    const int seconds = argc >= 3 ? std::max(2, std::atoi(argv[2])) : 12;
    const bench::ProgramCopy copy("lyrics-bench");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    kit::EnsureApplication(argc, argv);
    files::SetProgramFolder(copy.Program());
    drawing::testing::SetWorkArea(drawing::Rect{0, 0, 1920, 1040});
    InitGlobals();
    G().gMainWindow = std::make_unique<MainWindow>();
    G().gMainWindow->Load();
    kit::DoEvents();

    // 1. One frame of a two-line lyric at the default size.
    OpenDesktopLyrics();
    DesktopLyricsWindow& desktop = *G().gDesktopLyrics;
    const std::string lines[2] = {"我们的歌声飘过千山万水\r\n             风吹过的地方都有回响",
                                  "风吹过的地方都有回响\r\n             我们的歌声飘过千山万水"};
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs;
    for (int i = 0; i < frames; ++i) {
        const long long start = bench::NowNs();
        const double cpu = ThreadCpuMs();
        desktop.SetText(lines[i % 2], 0);
        frameCpuMs.push_back(ThreadCpuMs() - cpu);
        frameMs.push_back(static_cast<double>(bench::NowNs() - start) / 1e6);
        if (i % 10 == 0) {
            kit::DoEvents();
        }
    }
    std::printf(
        "frame: %d x %d, two lines, %d frames: median %.2f ms, p95 %.2f ms, max %.2f ms (goal 4 ms)\n",
        desktop.GetWidth(), desktop.GetHeight(), frames, bench::Percentile(frameMs, 0.5),
        bench::Percentile(frameMs, 0.95), bench::Percentile(frameMs, 1.0));
    // The wall time above includes waits for the processor on a busy machine; the thread's own CPU does not.
    std::printf("frame CPU: median %.2f ms, p95 %.2f ms\n", bench::Percentile(frameCpuMs, 0.5),
                bench::Percentile(frameCpuMs, 0.95));

    // 2. The lyrics timer while a song plays: a line every second, the desktop lyrics on.
    const std::string folder = "\\Sound\\音乐\\tmp\\歌词\\";
    const std::string name = "歌手 - 测试歌曲";
    std::string text = "[ti:测试歌曲]\r\n[ar:歌手]\r\n";
    for (int s = 0; s < 61; ++s) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "[00:%02d.20]", s);
        text += std::string(stamp) + "第" + std::to_string(s + 1) + "句 我们的歌声飘过千山万水\r\n";
    }
    if (!files::WriteFile(folder + name + ".lrc", text)) {
        std::fprintf(stderr, "cannot write the lyrics file\n");
        return 1;
    }
    G().gCurrentSongName = name;
    G().gLyricsFolder = folder;
    G().gLyricsFileText = text;
    G().gLyricsFileLines = gbk::Split(text, "\r\n");
    if (!G().gAudioEngine->Init(1)) {
        std::fprintf(stderr, "no output device\n");
        return 1;
    }
    G().gMusicStream = G().gAudioEngine->CreateStream(std::string(SONARO_SOURCE_DIR) +
                                                      "/tests/fixtures/audio/mono_8k_61s.mp3");
    if (G().gMusicStream == 0 || !G().gAudioEngine->Play(G().gMusicStream)) {
        std::fprintf(stderr, "the song does not play\n");
        return 1;
    }

    kit::Timer& timer = Main().Get<kit::Timer>("时钟_歌词");
    int ticks = 0;
    double tickCpu = 0;
    timer.On(kit::Event::Tick, [&](const kit::EventArgs&) {
        const double before = ThreadCpuMs();
        OnLyricsTimer();
        // The panel's and the desktop window's repaints, counted with the tick that asked for them.
        kit::DoEvents();
        tickCpu += ThreadCpuMs() - before;
        ++ticks;
    });
    timer.SetPeriod(1000);
    const Share on = RunFor(seconds);
    const std::string shown = Main().Get<kit::EditBox>("编辑框EX7").Caption();
    timer.SetPeriod(0);
    const Share off = RunFor(seconds);

    const double timerPercent = 100.0 * tickCpu / on.wallMs;
    std::printf(
        "lyrics timer: %d ticks in %.1f s, %.3f ms CPU per tick with its redraws, %.3f %% of one core "
        "(goal under 1 %%: %s)\n",
        ticks, on.wallMs / 1000.0, ticks > 0 ? tickCpu / ticks : 0.0, timerPercent,
        timerPercent < 1.0 ? "met" : "NOT MET");
    std::printf("process while the song plays: %.2f %% of one core with the timer, %.2f %% without\n",
                on.processPercent, off.processPercent);
    std::printf("current line at the end: %s\n", shown.empty() ? "(none)" : "shown");
    G().gDesktopLyrics->Destroy();
    ReleaseGlobals();
    return ticks > 0 && !shown.empty() ? 0 : 1;
}
