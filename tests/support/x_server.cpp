/*
 * Runs Xvfb with -displayfd, so the server chooses a free display and writes its number to a pipe.
 * The constructor reads that number to form the ":<number>" display name. End, also called from
 * the destructor, signals the process and reaps it.
 */
#include "tests/support/x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/child_process.h"

namespace testsupport {

namespace {

// Reads the display number the server writes once it takes connections: digits and a line break.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        // A failed read or end of file, for example when Xvfb exits without writing, yields an
        // empty result.
        if (read(fd, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return number;
        }
        // A non-digit byte, or a tenth digit (the check runs before the push, so nine digits are
        // allowed), yields an empty result.
        if (c < '0' || c > '9' || number.size() > 8) {
            return {};
        }
        number.push_back(c);
    }
    return {};
}

}  // namespace

bool XServer::Installed() {
    return !FindOnPath("Xvfb").empty();
}

XServer::XServer() {
    const std::string program = FindOnPath("Xvfb");
    int fds[2];
    if (program.empty() || pipe(fds) != 0) {
        return;
    }
    pid_ = SpawnBesidePipe(
        {program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        fds[0], -1);
    // The parent closes its copy of the write end, so the read above can see end of file if Xvfb
    // dies.
    close(fds[1]);
    if (pid_ > 0) {
        const std::string number = ReadDisplayNumber(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    close(fds[0]);
}

XServer::~XServer() {
    End(SIGKILL);
}

void XServer::End(int signal) {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    // Resetting pid_ makes a second End and the destructor's End do nothing.
    pid_ = -1;
}

}  // namespace testsupport
