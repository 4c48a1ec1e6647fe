/*
 * Starts helper processes for tests with posix_spawn and tracks them until they are reaped.
 * Environment merges the inherited variables with the given ones, and Pointers builds the
 * null-terminated argument arrays that spawning needs. ChildProcess redirects its output and
 * errors through file actions, and Running, Wait and End share the cached exit status, so a
 * process is reaped only once. The destructor kills and reaps any child that is still running.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

std::vector<std::string> Environment(const std::vector<std::string>& given, bool inherit) {
    std::vector<std::string> env;
    if (inherit) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            // The key includes the "=", so a given "PATH=x" replaces only the exact variable PATH
            // and not a longer name such as PATHEXT.
            const std::string key = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& extra : given) {
                replaced = replaced || extra.rfind(key, 0) == 0;
            }
            if (!replaced) {
                env.push_back(entry);
            }
        }
    }
    // Given entries come after the inherited ones, and any inherited entry with the same name has
    // already been dropped.
    env.insert(env.end(), given.begin(), given.end());
    return env;
}

// The pointers point into the strings themselves, so the vector passed in must outlive every use
// of the result.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// Splits PATH at colons and returns the first executable match. With "/usr/bin:/bin" and "ls", it
// tries "/usr/bin/ls" and then "/bin/ls", and after that start is 14, past the size of 13, so the
// loop stops and returns empty.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// The child closes the pipe's read end and sends stdout to output, or to /dev/null when output is
// negative, with stderr always sent to /dev/null. posix_spawn does no PATH search, so args[0] must
// be a full path. The result is -1 on failure.
pid_t SpawnBesidePipe(std::vector<std::string> args, int readEnd, int output) {
    std::vector<char*> argv = Pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, readEnd);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (args.empty() || posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                           const Options& options) {
    std::vector<std::string> argTexts = args;
    std::vector<std::string> envTexts = Environment(environment, options.inheritEnvironment);
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<char*> envp = Pointers(envTexts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.output.empty()) {
        // File actions run in order: stdout is opened first, so the duplication for kWithOutput
        // below sends stderr into the same file.
        posix_spawn_file_actions_addopen(&actions, 1, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    if (options.errors == Errors::kDiscarded) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else if (options.errors == Errors::kWithOutput) {
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    started_ =
        !argTexts.empty() && posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started_) {
        pid_ = -1;
    }
}

ChildProcess::~ChildProcess() {
    End(SIGKILL);
}

// A cached status means the child was already reaped. WNOHANG checks for exit without blocking,
// and the status is stored so that the pid is never waited on twice.
bool ChildProcess::Running() {
    if (!started_ || status_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
    }
    return !status_;
}

// Polls every 10 ms until the deadline. The last Running call catches an exit during the final
// sleep. An empty result means the child is still running or never started.
std::optional<int> ChildProcess::Wait(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Running();
    return status_;
}

// Only a child that has not been reaped is signalled, and the blocking waitpid then reaps it so no
// zombie is left.
void ChildProcess::End(int signal) {
    if (!Running()) {
        return;
    }
    kill(pid_, signal);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
        status_ = status;
    }
}

}  // namespace testsupport
