#pragma once
// A program that a test runs as a process of its own: started with the environment the test gives, its output
// where the test wants it, waited for with a bound, and killed and waited for when it goes, so no test leaves
// a process behind.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The program's full path when it is on the PATH; empty when it is not.
std::string FindOnPath(const std::string& program);

// Starts a program (its full path first in args) with the test's own environment beside a pipe the test
// reads: the child gets no copy of the pipe's read end, its standard output goes to `output` (below 0:
// nowhere) and its errors nowhere. The process's id, or -1 when it did not start; the caller ends and waits
// for it.
pid_t SpawnBesidePipe(std::vector<std::string> args, int readEnd, int output);

class ChildProcess {
  public:
    enum class Errors { kInherited, kDiscarded, kWithOutput };
    struct Options {
        // A file the standard output goes to, made afresh; empty: the test's own standard output.
        std::string output;
        Errors errors = Errors::kInherited;
        // The test's own environment, with the entries given replacing the ones of the same name; otherwise
        // the entries given alone.
        bool inheritEnvironment = false;
    };

    // Starts args[0] (looked up on the PATH when it names no folder) with args and "NAME=value" entries.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const Options& options);
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment)
        : ChildProcess(args, environment, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    pid_t Pid() const { return pid_; }
    // True while the process has not ended.
    bool Running();
    // Waits up to the bound for the process to end: its wait status, or nothing while it runs on.
    std::optional<int> Wait(int milliseconds);
    // Sends the signal (when the process still runs) and waits for the end.
    void End(int signal);

  private:
    pid_t pid_ = -1;
    bool started_ = false;
    std::optional<int> status_;
};

}  // namespace testsupport
