/*
 * Starts openbox on a given X display and reads root-window properties by running xprop.
 * RootProperty runs xprop with its output on a pipe and collects what it prints. The constructor
 * polls it for the window manager's check property, and StackingOrder parses the client stacking
 * list from it. The destructor ends openbox with SIGTERM.
 */
#include "tests/support/window_manager.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"

namespace testsupport {

namespace {

// Runs xprop on the root window of the display for one property and gives what it printed (at most 64 KiB,
// within 5 s; the program is killed when it takes longer).
std::string RootProperty(const std::string& display, const std::string& property) {
    const std::string program = FindOnPath("xprop");
    int fds[2];
    if (program.empty() || pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = SpawnBesidePipe({program, "-display", display, "-root", property}, fds[0], fds[1]);
    // The parent closes its write end so that read returns 0 once xprop's copy closes as well.
    close(fds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop stops at 64 KiB, at the 5 s deadline, or at end of file. The 100 ms poll timeout
    // lets the deadline be checked even when xprop prints nothing.
    while (pid > 0 && out.size() < 65536 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (pid > 0) {
        // xprop is killed whether or not it has finished, then reaped so that no zombie is left.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return out;
}

}  // namespace

bool WindowManager::Installed() {
    return !FindOnPath("openbox").empty() && !FindOnPath("xprop").empty();
}

WindowManager::WindowManager(const std::string& display) {
    ChildProcess::Options options;
    options.inheritEnvironment = true;
    options.errors = ChildProcess::Errors::kDiscarded;
    options.output = "/dev/null";
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                              std::vector<std::string>{"DISPLAY=" + display}, options);
    if (!process_->Started()) {
        return;
    }
    // A window manager that runs announces itself on the root window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // This polls every 50 ms for up to 30 s while openbox is still running. If openbox exits or
    // time runs out, managing_ stays false.
    while (std::chrono::steady_clock::now() < deadline && process_->Running()) {
        if (RootProperty(display, "_NET_SUPPORTING_WM_CHECK").find("window id #") != std::string::npos) {
            managing_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

WindowManager::~WindowManager() {
    if (process_) {
        process_->End(SIGTERM);
    }
}

std::vector<unsigned long> StackingOrder(const std::string& display) {
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x200003, 0x400007"
    const std::string text = RootProperty(display, "_NET_CLIENT_LIST_STACKING");
    std::vector<unsigned long> windows;
    // Worked example: "... # 0x200003, 0x400007\n" leaves " 0x200003, 0x400007\n" after the '#'.
    // Splitting at commas gives two items, and stoul in base 16 skips the leading space, accepts
    // the 0x prefix and stops at the line break, giving 0x200003 and 0x400007.
    const std::size_t hash = text.find('#');
    if (hash == std::string::npos) {
        return windows;
    }
    std::istringstream list(text.substr(hash + 1));
    std::string item;
    while (std::getline(list, item, ',')) {
        try {
            windows.push_back(std::stoul(item, nullptr, 16));
        } catch (...) {
            // One item that does not parse empties the whole result instead of returning part of
            // the list.
            return {};
        }
    }
    return windows;
}

}  // namespace testsupport
