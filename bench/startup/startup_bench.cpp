// Start-up benchmark of the player, on the offscreen platform.
//
//   startup_bench [runs]
//
// Starts itself `runs` times (default 5) as a fresh process. Each child runs the player's real start-up
// (globals, splash, main window with its whole initialisation) in a copy of the program folder, and reports
// the time from just before the process was started to the main window shown, and its resident memory after
// 1.5 s at idle. The parent prints every run and the median.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/program_entry.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

int Child(const char* startNs, const char* programFolder, int argc, char** argv) {
    const long long started = std::atoll(startNs);
    kit::EnsureApplication(argc, argv);
    files::SetProgramFolder(programFolder);
    InitGlobals();
    kit::SetExitRoutine(ReleaseGlobals);
    RunStartup();
    kit::DoEvents();  // the window's first paint
    const double shownMs = (bench::NowNs() - started) / 1e6;
    kit::Sleep(1500);
    std::printf("%.1f %ld\n", shownMs, ResidentKb());
    std::fflush(stdout);
    _exit(0);
}

template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--child") {
        return Child(argv[2], argv[3], argc, argv);
    }
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;

    const bench::ProgramCopy copy("startup-bench");
    const fs::path& program = copy.Program();

    std::vector<double> times;
    std::vector<long> memory;
    std::string self = fs::read_symlink("/proc/self/exe").string();
    for (int i = 0; i < runs; ++i) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return 1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string start = std::to_string(bench::NowNs());
        std::string folder = program.string();
        std::string flag = "--child";
        char* childArgv[] = {self.data(), flag.data(), start.data(), folder.data(), nullptr};
        pid_t pid = -1;
        const int error = posix_spawn(&pid, self.c_str(), &actions, nullptr, childArgv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (error != 0) {
            std::fprintf(stderr, "cannot start the child\n");
            return 1;
        }
        char buffer[128] = {};
        const ssize_t length = read(pipeFds[0], buffer, sizeof(buffer) - 1);
        close(pipeFds[0]);
        waitpid(pid, nullptr, 0);
        double shownMs = 0;
        long rssKb = 0;
        if (length <= 0 || std::sscanf(buffer, "%lf %ld", &shownMs, &rssKb) != 2) {
            std::fprintf(stderr, "run %d reported nothing\n", i + 1);
            return 1;
        }
        std::printf("run %d: main window shown after %.1f ms, resident memory at idle %ld KiB\n", i + 1,
                    shownMs, rssKb);
        times.push_back(shownMs);
        memory.push_back(rssKb);
    }
    std::printf("median of %d runs: start-up %.1f ms (min %.1f, max %.1f), resident memory %ld KiB\n", runs,
                Median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), Median(memory));
    return 0;
}
