// Download benchmark on the real main window (offscreen) in a copy of the program folder: a 10 MB song
// fetched from a local song host on 127.0.0.1 (tests/support) and written into the songs folder, as the
// download button and the result list do after the save dialog, next to a plain copy of a file of the same
// bytes within the same folder (streamed through a temporary file, renamed; and read whole, then written, as
// the download holds the song in memory). While the download runs the window's pending messages run before
// each read; the longest time between two such runs is how long the window went without answering.
//
//   download_bench [trials] [megabytes]     (defaults 7 and 10)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "bench/support/statistics.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "platform/kit/testing.h"
#include "platform/net/pump.h"
#include "player/globals.h"
#include "player/main_window/downloads.h"
#include "player/main_window/main_window.h"
#include "tests/support/song_server.h"

int main(int argc, char** argv) {
    const int trials = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    const int megabytes = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 10;
    const bench::ProgramCopy copy("download-bench");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string song(static_cast<std::size_t>(megabytes) << 20, '\0');
    for (std::size_t i = 0; i < song.size(); ++i) {
        song[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const auto served = std::make_shared<const std::string>(song);
    testsupport::SongServer server(served);

    kit::EnsureApplication(argc, argv);
    files::SetProgramFolder(copy.Program());
    net::SetMessagePump(kit::DoEvents);
    InitGlobals();
    G().gMainWindow = std::make_unique<MainWindow>();
    G().gMainWindow->Load();
    kit::DoEvents();

    const std::string source = std::string(kSongsFolder) + "source.mp3";
    files::WriteFile(source, song);
    const std::string target = std::string(kSongsFolder) + "歌手 - 歌.mp3";
    const std::string copied = std::string(kSongsFolder) + "copy.mp3";

    std::vector<double> download, plainCopy, wholeCopy, longestGap, pumps;
    for (int trial = 0; trial < trials; ++trial) {
        files::DeleteFile(target);
        long long last = bench::NowNs();
        long long gap = 0;
        int count = 0;
        kit::testing::SetDoEventsHook([&] {
            const long long now = bench::NowNs();
            gap = std::max(gap, now - last);
            last = now;
            ++count;
        });
        const long long start = bench::NowNs();
        last = start;
        const bool ok = DownloadSongFile(server.Url("/audio/song.mp3"), target);
        const long long end = bench::NowNs();
        kit::testing::SetDoEventsHook({});
        if (!ok || files::ReadFile(target) != song) {
            std::fprintf(stderr, "the download did not write the served bytes\n");
            return 1;
        }
        download.push_back((end - start) / 1e6);
        longestGap.push_back(std::max(gap, end - last) / 1e6);
        pumps.push_back(count);

        files::DeleteFile(copied);
        const long long copyStart = bench::NowNs();
        files::CopyFile(source, copied);
        plainCopy.push_back((bench::NowNs() - copyStart) / 1e6);

        // The same bytes read whole into memory and written, as the download holds them.
        files::DeleteFile(copied);
        const long long wholeStart = bench::NowNs();
        files::WriteFile(copied, files::ReadFile(source));
        wholeCopy.push_back((bench::NowNs() - wholeStart) / 1e6);
    }
    const double d = bench::Median(download), c = bench::Median(plainCopy), w = bench::Median(wholeCopy);
    std::printf("download of a %d MB song from 127.0.0.1 (%d trials, medians):\n", megabytes, trials);
    std::printf("  download and write       %8.1f ms  (%.0f MB/s)\n", d, megabytes * 1000.0 / d);
    std::printf(
        "  plain copy (streamed)    %8.1f ms  (%.0f MB/s)   download / copy %.2f x (goal: within 2x)\n", c,
        megabytes * 1000.0 / c, d / c);
    std::printf("  copy read whole, written %8.1f ms  (%.0f MB/s)   download / copy %.2f x\n", w,
                megabytes * 1000.0 / w, d / w);
    std::printf("  window messages run      %8.0f times during a download, longest gap %.1f ms\n",
                bench::Median(pumps), bench::Median(longestGap));
    ReleaseGlobals();
    return 0;
}
