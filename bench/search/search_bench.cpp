// Search and play-list benchmark on the real main window (offscreen) in a copy of the program folder, with
// the music service played by the in-process fake service on 127.0.0.1:
//  - keyword to rows shown: the search button's handler from the click until the rows are painted, for 10
//    and 50 songs; the answer's own fetch (request, transfer, conversion) is timed apart, so the time from
//    the answer's arrival to the rows shown is what is left;
//  - a 10 000-entry default list: loading its file, showing it (the tab and its node opened, painted) and
//    saving it.
//
//   search_bench [trials]     (default 30)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "platform/audio/audio_control.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/online_search.h"
#include "player/main_window/play_lists.h"
#include "services/defaults/defaults.h"
#include "tests/support/fake_server.h"
#include "tests/support/search_service.h"

namespace {

struct Stats {
    double median, min, max;
};

Stats Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char* what, const Stats& s) {
    std::printf("  %-44s median %7.2f ms   min %7.2f ms   max %7.2f ms\n", what, s.median, s.min, s.max);
}

template <class F>
double TimeMs(F&& work) {
    const long long start = bench::NowNs();
    work();
    return (bench::NowNs() - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 30;
    const bench::ProgramCopy copy("search-bench");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::FakeServer server;
    testsupport::FakeSearchService service(server);
    service.SetCatalogue(testsupport::NumberedSongs(800));
    setenv(defaults::kServiceBaseVariable, server.BaseUrl().c_str(), 1);
    setenv(defaults::kProbeUrlVariable, server.Url("/").c_str(), 1);

    kit::EnsureApplication(argc, argv);
    files::SetProgramFolder(copy.Program());
    InitGlobals();
    G().gMainWindow = std::make_unique<MainWindow>();
    G().gMainWindow->Load();
    kit::DoEvents();

    kit::MultiColumnList& results = Main().Get<kit::MultiColumnList>("超级列表框_搜索结果");
    kit::EditBox& box = Main().Get<kit::EditBox>("编辑框_搜索");
    kit::SuperButton& searchButton = Main().Get<kit::SuperButton>("超级按钮_搜索");
    std::printf("search (%d trials each), fake service on 127.0.0.1:\n", trials);
    kit::Button& strongButton = Main().Get<kit::Button>("按钮EX1");
    // 10 songs: the search button's fresh search (page size 10). 50 songs: the strong-search button (page
    // size 50) on an emptied list, so all 50 rows are new.
    for (int songs : {10, 50}) {
        service.SetCatalogue(testsupport::NumberedSongs(songs));
        box.SetCaption("歌");
        const std::string pageSize = std::to_string(songs);
        std::vector<double> total, fetch;
        for (int t = 0; t < trials; ++t) {
            fetch.push_back(TimeMs([&] { FetchSearchAnswer("歌", pageSize); }));
            if (songs == 50) {
                ParseSearchResults("");
            }
            total.push_back(TimeMs([&] {
                (songs == 10 ? static_cast<kit::Control&>(searchButton) : strongButton)
                    .Raise(kit::Event::Click);
                results.Redraw();
            }));
            if (results.RowCount() != songs + 1) {
                std::fprintf(stderr, "expected %d rows, got %d\n", songs + 1, results.RowCount());
                ReleaseGlobals();
                return 1;
            }
        }
        const Stats all = Summary(total);
        const Stats answer = Summary(fetch);
        char label[80];
        std::snprintf(label, sizeof label, "%d songs: keyword to rows shown", songs);
        Print(label, all);
        std::snprintf(label, sizeof label, "%d songs: fetching the answer alone", songs);
        Print(label, answer);
        std::printf("  %d songs: answer's arrival to rows shown (medians) %.2f ms\n", songs,
                    all.median - answer.median);
    }

    // A default list of 10 000 entries.
    std::vector<std::string> hashes, names;
    for (int i = 1; i <= 10000; ++i) {
        char hash[40];
        std::snprintf(hash, sizeof hash, "%032X", i * 2654435761u);
        hashes.push_back(hash);
        names.push_back("歌手" + std::to_string(i) + " - 歌曲名" + std::to_string(i));
    }
    files::WriteFile(kDefaultListFile, PlaylistText(hashes, names));
    std::vector<double> load, show, save;
    for (int t = 0; t < trials; ++t) {
        G().gDefaultListHashes.clear();
        G().gDefaultListNames.clear();
        G().gFavouriteHashes.clear();
        G().gFavouriteNames.clear();
        load.push_back(TimeMs([] { LoadPlaylistFiles(); }));
        if (G().gDefaultListHashes.size() != 10000) {
            std::fprintf(stderr, "loaded %zu entries\n", G().gDefaultListHashes.size());
            return 1;
        }
        show.push_back(TimeMs([] {
            ShowPlaylistPanel();
            OnListTreeNodeClick(1);
            Main().Get<kit::IconList>("图标列表框_歌曲列表").Redraw();
        }));
        save.push_back(TimeMs([] { SavePlaylistFile(kDefaultListFile); }));
    }
    std::printf("10 000-entry default list (%d trials):\n", trials);
    Print("load the file", Summary(load));
    Print("show it (tab, node, painted)", Summary(show));
    Print("save the file", Summary(save));

    ReleaseGlobals();
    sonaro::audio::Shutdown();
    return 0;
}
