// Search and play-list benchmark on the real main window (offscreen) in a copy of the program folder, with
// the music service played by the in-process fake service on 127.0.0.1:
//  - keyword to rows shown: the search button's handler from the click until the rows are painted, for 10
//    and 50 songs, and within the same search the time from the answer's last byte to the rows shown;
//  - hostile answers against their goal (the answer's last byte to rows shown within 100 ms, the player's
//    memory within +50 MiB): a 1 MB answer holding a 256 KB name, 150 000 small entries (15 MB) for a page
//    of ten, and 800 real entries for the longest page; the memory is the growth of the resident set's peak
//    over the resident set before the answer's searches;
//  - a 10 000-entry default list: loading its file, showing it (the tab and its node opened, painted) and
//    saving it.
// The arrival of the answer's last byte is read from the network layer's clock (see ArrivalClock) inside
// each search, so every figure is one real duration of one search, never a difference of separate runs.
//
//   search_bench [trials]     (default 30)
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/program_copy.h"
#include "bench/support/resident_memory.h"
#include "platform/audio/audio_control.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "platform/net/calls.h"
#include "platform/net/transport.h"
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

using SteadyClock = std::chrono::steady_clock;

long long Ns(SteadyClock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The network layer's clock, which notes when it was last read. The transport reads its clock as each piece
// of a body arrives and not again once the last piece is in, and nothing after the answer's read reads it:
// after a search, the last reading is the arrival of the answer's last byte.
std::atomic<long long> gLastNetReadingNs{0};

SteadyClock::time_point ArrivalClock() {
    const SteadyClock::time_point now = SteadyClock::now();
    gLastNetReadingNs = Ns(now);
    return now;
}

// One search, timed from its start and from its answer's last byte to the rows shown, in milliseconds.
struct Trial {
    double whole = 0;
    double afterArrival = -1;  // stays negative when no answer arrived within the search
};

template <class F>
Trial TimeSearch(F&& search) {
    const long long start = Ns(SteadyClock::now());
    gLastNetReadingNs = 0;
    search();
    const long long shown = Ns(SteadyClock::now());
    const long long arrival = gLastNetReadingNs.load();
    Trial trial;
    trial.whole = (shown - start) / 1e6;
    if (arrival >= start && arrival <= shown) {
        trial.afterArrival = (shown - arrival) / 1e6;
    }
    return trial;
}

// Small entries of the service's fields that the search reads, about 100 bytes each (150 000: 15 MB).
std::string ManySmallEntries(int count) {
    std::string json = "{\"status\":1,\"data\":{\"lists\":[";
    for (int k = 1; k <= count; ++k) {
        char entry[160];
        std::snprintf(entry, sizeof entry,
                      "%s{\"SongName\":\"\",\"FileName\":\"a%d - s%d\",\"HQFileHash\":\"%032X\",\"P\":8}",
                      k == 1 ? "" : ",", k, k, static_cast<unsigned>(k) * 2654435761u);
        json += entry;
    }
    return json + "]}}";
}

// A 1 MB answer whose first entry holds a 256 KB singer name over a 128 KB song name of the same letter,
// followed by nine real songs.
std::string LongNameAnswer() {
    std::vector<testsupport::FakeSong> songs = testsupport::NumberedSongs(9);
    songs.insert(songs.begin(), {std::string(256 * 1024, 'a'), std::string(128 * 1024, 'a'),
                                 "0123456789ABCDEF0123456789ABCDEF"});
    return testsupport::SearchAnswerJson(songs);
}

// The service of the hostile answers runs in a child process, so that its copies of the answers are no part
// of the player's memory. The keyword picks the answer: "1", "2" or "3".
struct HostileService {
    pid_t pid = -1;
    std::string base;
};

HostileService StartHostileService() {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::vector<std::string> answers = {
            LongNameAnswer(), ManySmallEntries(150000),
            testsupport::SearchAnswerJson(testsupport::NumberedSongs(800))};
        testsupport::FakeServer server;
        server.Route("/song_search_v2", [&answers](const testsupport::RecordedRequest& request) {
            testsupport::Reply reply;
            reply.contentType = "text/html; charset=utf-8";
            const std::size_t at = request.target.find("keyword=%3");
            const int which = at == std::string::npos ? 0 : request.target[at + 10] - '1';
            reply.body = which >= 0 && which < 3 ? answers[static_cast<std::size_t>(which)] : "";
            return reply;
        });
        server.Route("/", testsupport::Reply{});
        const int port = server.Port();
        if (write(ends[1], &port, sizeof port) != sizeof port) {
            _exit(1);
        }
        for (;;) {
            pause();
        }
    }
    close(ends[1]);
    int port = 0;
    const bool told = pid > 0 && read(ends[0], &port, sizeof port) == sizeof port;
    close(ends[0]);
    if (!told) {
        return {};
    }
    return {pid, "http://127.0.0.1:" + std::to_string(port)};
}

void StopHostileService(const HostileService& service) {
    if (service.pid > 0) {
        kill(service.pid, SIGTERM);
        waitpid(service.pid, nullptr, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 30;
    // Before any thread starts: the child only serves.
    const HostileService hostileService = StartHostileService();
    if (hostileService.pid <= 0) {
        std::fprintf(stderr, "the service of the hostile answers did not start\n");
        return 1;
    }
    const bench::ProgramCopy copy("search-bench");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::FakeServer server;
    testsupport::FakeSearchService service(server);
    service.SetCatalogue(testsupport::NumberedSongs(800));
    setenv(defaults::kServiceBaseVariable, server.BaseUrl().c_str(), 1);
    setenv(defaults::kProbeUrlVariable, server.Url("/").c_str(), 1);

    net::SetClock(ArrivalClock);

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
        std::vector<double> total, arrival;
        for (int t = 0; t < trials; ++t) {
            if (songs == 50) {
                ParseSearchResults("");
            }
            const Trial trial = TimeSearch([&] {
                (songs == 10 ? static_cast<kit::Control&>(searchButton) : strongButton)
                    .Raise(kit::Event::Click);
                results.Redraw();
            });
            if (results.RowCount() != songs + 1 || trial.afterArrival < 0) {
                std::fprintf(stderr, "expected %d rows after an answer, got %d\n", songs + 1,
                             results.RowCount());
                ReleaseGlobals();
                return 1;
            }
            total.push_back(trial.whole);
            arrival.push_back(trial.afterArrival);
        }
        char label[80];
        std::snprintf(label, sizeof label, "%d songs: keyword to rows shown", songs);
        Print(label, Summary(total));
        std::snprintf(label, sizeof label, "%d songs: answer's last byte to rows shown", songs);
        Print(label, Summary(arrival));
    }

    // Hostile answers, each against its goal: what follows the arrival of the answer's last byte (conversion,
    // cutting, rows, painting), timed inside each search.
    struct Hostile {
        const char* name;
        const char* keyword;  // picks the answer
        const char* pageSize;
        int rows;  // song rows shown after the search
    };
    const Hostile hostile[] = {
        {"1 MB answer, 256 KB name", "1", "10", 9},
        {"150 000 entries, page of 10", "2", "10", 10},
        {"800 real entries, page of 800", "3", "800", 800},
    };
    setenv(defaults::kServiceBaseVariable, hostileService.base.c_str(), 1);
    setenv(defaults::kProbeUrlVariable, (hostileService.base + "/").c_str(), 1);
    std::printf(
        "hostile answers (%d trials each; goal: the answer's last byte to rows shown <= 100 ms, memory <= "
        "+50 MiB):\n",
        trials);
    for (const Hostile& h : hostile) {
        box.SetCaption(h.keyword);
        const bool longestPage = std::string_view(h.pageSize) == "800";
        ParseSearchResults("");
        // The answer's size, read once before the trials (outside the memory measured).
        const std::size_t answerBytes = net::HttpReadFile(SearchAddress(h.keyword, h.pageSize)).size();
        const long residentBefore = bench::ResidentKb();
        bench::ResetPeakResident();
        std::vector<double> total, arrival;
        for (int t = 0; t < trials; ++t) {
            if (longestPage) {
                // The longest page is the last search-again step: its prompt stands on the count row.
                searchButton.Raise(kit::Event::Click);
                results.SetCellText(results.RowCount(), 3, SitePrompt());
            }
            const Trial trial = TimeSearch([&] {
                if (longestPage) {
                    OnSearchResultListDoubleClick(results.RowCount());
                } else {
                    searchButton.Raise(kit::Event::Click);
                }
                results.Redraw();
            });
            if (results.RowCount() != h.rows + 1 || trial.afterArrival < 0) {
                std::fprintf(stderr, "%s: expected %d rows after an answer, got %d\n", h.name, h.rows + 1,
                             results.RowCount());
                StopHostileService(hostileService);
                ReleaseGlobals();
                return 1;
            }
            total.push_back(trial.whole);
            arrival.push_back(trial.afterArrival);
        }
        const Stats shown = Summary(arrival);
        const double grewMiB = (bench::PeakResidentKb() - residentBefore) / 1024.0;
        std::printf(
            "  %-30s last byte to rows shown median %7.2f ms (%s), max %7.2f ms   memory %+6.1f MiB (%s)\n",
            h.name, shown.median, shown.median <= 100.0 ? "met" : "NOT MET", shown.max, grewMiB,
            grewMiB <= 50.0 ? "met" : "NOT MET");
        std::printf("  %-30s (the answer, %.1f MB; keyword to rows shown median %.2f ms)\n", "",
                    answerBytes / 1e6, Summary(total).median);
    }
    StopHostileService(hostileService);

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
