/*
 * Starts programs with posix_spawn in a session of their own and finds this user's processes by
 * scanning /proc. Spawn builds the argument vector with shownPath first, resets the child's signal
 * state, and hands each started child to a detached thread that reaps it. ScanProcesses reads
 * every numeric /proc entry owned by this user, resolves its exe link, keeps the ids the given
 * test accepts and sorts them. FindProcesses tests base names, and FindProcessesByPath tests whole
 * resolved paths.
 */
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/process/process.h"

extern char** environ;

namespace process {

namespace {

std::string ExecutableOf(pid_t pid) {
    char buffer[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink does not end the text with a zero, so the length it returns builds the string; an
    // unreadable link gives "".
    const ssize_t length = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    // The kernel appends " (deleted)" once the program file is removed or replaced, so
    // "/opt/a/Sonaro (deleted)" becomes "/opt/a/Sonaro" and still matches.
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Processes of this user, each with its program file.
template <class Match>
std::vector<pid_t> ScanProcesses(Match match) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) {
        return found;
    }
    const uid_t me = getuid();
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Entries such as "self" or "sys" give 0 or leave text after the digits, and are skipped.
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        struct stat info {};
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (stat(folder.c_str(), &info) != 0 || info.st_uid != me) {
            continue;
        }
        const std::string exe = ExecutableOf(static_cast<pid_t>(pid));
        if (!exe.empty() && match(exe)) {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(proc);
    // readdir returns entries in no set order; sorting gives the ascending ids that callers rely
    // on.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

namespace {

pid_t Spawn(const std::string& file, const std::string& shownPath, const std::vector<std::string>& args) {
    std::vector<std::string> argvText;
    // The first argument is shownPath rather than file, so a /proc/self/fd path is never what the
    // program sees as its name.
    argvText.push_back(shownPath);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    // An empty mask and default SIGPIPE and SIGCHLD keep blocked or ignored signals of this
    // process out of the child.
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Its own session: the started program outlives this one and its terminal.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn, not posix_spawnp: file is used as given, with no PATH search, and the child
    // gets this environment.
    const int error = posix_spawn(&pid, file.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return -1;
    }
    // Collect the child's exit status when it ends, so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // waitpid is retried only when a signal interrupts it; any other error ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace

pid_t StartProgram(const std::string& path, const std::vector<std::string>& args) {
    if (path.empty()) {
        return -1;
    }
    return Spawn(path, path, args);
}

pid_t StartProgramFromFile(int fd, const std::string& shownPath, const std::vector<std::string>& args) {
    if (fd < 0) {
        return -1;
    }
    // The child resolves its own copy of the handle before the exec closes it (close-on-exec).
    return Spawn("/proc/self/fd/" + std::to_string(fd), shownPath, args);
}

std::vector<pid_t> FindProcesses(const std::string& name, bool ignoreCase) {
    if (name.empty()) {
        return {};
    }
    return ScanProcesses([&](const std::string& exe) {
        const std::string base = BaseName(exe);
        return ignoreCase ? strcasecmp(base.c_str(), name.c_str()) == 0 : base == name;
    });
}

pid_t FindProcess(const std::string& name) {
    auto found = FindProcesses(name);
    return found.empty() ? -1 : found.front();
}

std::vector<pid_t> FindProcessesByPath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    // Resolving links lets a path given through a link match the resolved exe link; when resolving
    // fails, the raw path is compared.
    const std::string wanted = std::filesystem::weakly_canonical(path, error).string();
    return ScanProcesses([&](const std::string& exe) { return exe == (error ? path : wanted); });
}

bool EndProcess(pid_t pid) {
    // A pid of 0 or below would signal a group or every process, so only positive ids are sent
    // SIGKILL.
    return pid > 0 && kill(pid, SIGKILL) == 0;
}

}  // namespace process
