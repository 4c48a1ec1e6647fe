// Start-up benchmark of the player against a floor measured in the same run, on the offscreen platform.
//
//   startup_bench [runs]
//
// Each run (default 7) starts two fresh processes, in turn first one, then the other:
//  - the player: this program again, which runs the player's real entry (global state, splash, main window
//    with its whole initialisation, message loop) in a copy of the program folder;
//  - the floor: startup_floor, a bare Qt program that shows the main window's widgets with their captions
//    in a frameless 963 x 577 window and does nothing else.
// Each reports the time from just before its process was started to the main window's first paint (and the
// processor time it used up to then), and its resident memory after 1.5 s at idle. The machine is shared and
// noisy: only the ratio of the two, measured side by side, means something. Prints every run, the medians and
// the ratios.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "bench/support/resident_memory.h"
#include "bench/support/statistics.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/program_entry.h"
#include "player/splash_window/splash_window.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kTimeGoal = 1.35;
constexpr double kMemoryGoal = 1.2;

struct Sample {
    double ms = 0;
    double cpuMs = 0;  // processor time of all its threads up to the same point
    long kb = 0;
};

// The start-up has ended when the main window is shown and the splash is gone.
bool StartupDone() {
    const PlayerGlobals& g = G();
    return g.gMainWindow && g.gMainWindow->Window().Visible() &&
           (!g.gSplashWindow || g.gSplashWindow->Window().Destroyed());
}

// Once the start-up has ended: the first paint, the time, 1.5 s at idle, the memory; then the process ends.
void ReportWhenShown(long long started) {
    QTimer::singleShot(0, [started] {
        if (!StartupDone()) {  // a pass of the messages inside the start-up itself
            ReportWhenShown(started);
            return;
        }
        QCoreApplication::processEvents();
        const double shownMs = (bench::NowNs() - started) / 1e6;
        const double processorMs = bench::ProcessorMs();
        QEventLoop idle;
        QTimer::singleShot(1500, &idle, &QEventLoop::quit);
        idle.exec();
        std::printf("%.1f %.1f %ld\n", shownMs, processorMs, bench::ResidentKb());
        std::fflush(stdout);
        _exit(0);
    });
}

int PlayerChild(const char* startNs, const char* programFolder, int argc, char** argv) {
    kit::EnsureApplication(argc, argv);
    files::SetProgramFolder(programFolder);
    ReportWhenShown(std::atoll(startNs));
    return ProgramEntry(argc, argv);
}

// The main window's widgets, one line each, for startup_floor (see there). Timers and the common dialog
// have no widget.
void WriteFormFile(const fs::path& path) {
    std::ofstream out(path);
    std::map<std::string, int> index;
    for (const kit::ControlSpec& spec : MainWindowForm().controls) {
        if (spec.kind == kit::Kind::Timer || spec.kind == kit::Kind::CommonDialog) {
            continue;
        }
        std::string caption = codepage::GbkToUtf8(spec.caption);
        for (std::size_t at = caption.find("\r\n"); at != std::string::npos; at = caption.find("\r\n", at)) {
            caption.replace(at, 2, "\\n");
        }
        const auto container = index.find(spec.container);
        out << kit::KindName(spec.kind) << '\t' << (container == index.end() ? -1 : container->second) << '\t'
            << spec.left << '\t' << spec.top << '\t' << spec.width << '\t' << spec.height << '\t'
            << (spec.visible ? 1 : 0) << '\t' << spec.fontPixels << '\t' << caption << '\n';
        const int next = static_cast<int>(index.size());
        index.emplace(spec.name, next);
    }
}

constexpr const char* kStartTime = "<start ns>";

// Starts a program, with the time just before in place of kStartTime among its arguments, and reads its
// "ms KiB" line.
bool Measure(std::vector<std::string> args, Sample* sample) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    std::replace(args.begin(), args.end(), std::string(kStartTime), std::to_string(bench::NowNs()));
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        return false;
    }
    char buffer[128] = {};
    const ssize_t length = read(pipeFds[0], buffer, sizeof(buffer) - 1);
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    return length > 0 && std::sscanf(buffer, "%lf %lf %ld", &sample->ms, &sample->cpuMs, &sample->kb) == 3;
}

}  // namespace

int main(int argc, char** argv) {
    // The player's process: startup_bench --child <start ns> <program folder>
    if (argc >= 4 && std::string(argv[1]) == "--child") {
        return PlayerChild(argv[2], argv[3], argc, argv);
    }
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;

    const bench::ProgramCopy copy("startup-bench");
    // Nothing leaves the machine: the start-up's connectivity probe asks a closed local port and fails at
    // once, as on a machine without the network (no update check follows).
    ::setenv("SONARO_PROBE_URL", "http://127.0.0.1:9/", 1);
    ::setenv("SONARO_VERSION_URL", "http://127.0.0.1:9/version", 1);
    const std::string folder = copy.Program().string();
    const std::string formFile = (copy.Program().parent_path() / "main-window.form").string();
    WriteFormFile(formFile);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::vector<std::string> player = {self.string(), "--child", kStartTime, folder};
    const std::vector<std::string> floor = {(self.parent_path() / "startup_floor").string(), kStartTime,
                                            formFile};

    std::vector<double> playerMs, floorMs, timeRatios, cpuRatios, memoryRatios;
    std::vector<long> playerKb, floorKb;
    for (int i = 0; i < runs; ++i) {
        Sample p, f;
        // Alternate which goes first, so that neither always meets the machine in the same state.
        const bool playerFirst = i % 2 == 0;
        if (!Measure(playerFirst ? player : floor, playerFirst ? &p : &f) ||
            !Measure(playerFirst ? floor : player, playerFirst ? &f : &p)) {
            std::fprintf(stderr, "run %d: a process reported nothing\n", i + 1);
            return 1;
        }
        std::printf(
            "run %d: player %.1f ms (processor %.1f ms) %ld KiB, floor %.1f ms (processor %.1f ms) %ld KiB"
            " (%.2fx time, %.2fx processor, %.2fx memory)\n",
            i + 1, p.ms, p.cpuMs, p.kb, f.ms, f.cpuMs, f.kb, p.ms / f.ms, p.cpuMs / f.cpuMs,
            static_cast<double>(p.kb) / f.kb);
        playerMs.push_back(p.ms);
        floorMs.push_back(f.ms);
        playerKb.push_back(p.kb);
        floorKb.push_back(f.kb);
        timeRatios.push_back(p.ms / f.ms);
        cpuRatios.push_back(p.cpuMs / f.cpuMs);
        memoryRatios.push_back(static_cast<double>(p.kb) / f.kb);
    }
    const double timeRatio = bench::Median(timeRatios);
    const double memoryRatio = bench::Median(memoryRatios);
    std::printf("median of %d runs: player %.1f ms, floor %.1f ms; player %ld KiB, floor %ld KiB\n", runs,
                bench::Median(playerMs), bench::Median(floorMs), bench::Median(playerKb),
                bench::Median(floorKb));
    // The processor time is less shaken by other work on the machine than the time on the clock; it is shown
    // beside it, the goal is on the clock.
    std::printf(
        "ratio to the floor (median of the runs' ratios): time %.2fx (goal at most %.2fx, %s), processor "
        "time "
        "%.2fx, memory %.2fx (goal at most %.2fx, %s)\n",
        timeRatio, kTimeGoal, timeRatio <= kTimeGoal ? "met" : "missed", bench::Median(cpuRatios),
        memoryRatio, kMemoryGoal, memoryRatio <= kMemoryGoal ? "met" : "missed");
    return 0;
}
