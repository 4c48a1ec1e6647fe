#pragma once
// Stand-ins of the updater's tests: a player process under a name of the test's own (so no test ends
// another's program, or the user's), and a signed stand-in package.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/trust/trust.h"
#include "tests/support/file_bytes.h"

namespace updatertest {

using testsupport::ReadAll;
using testsupport::WriteAll;

// A name no other test and no program of the user has.
inline std::string UniqueName(const std::string& stem) {
    static std::atomic<int> counter{0};
    return stem + std::to_string(getpid()) + "x" + std::to_string(++counter);
}

// A process whose program file is a copy of sleep named `name` in `folder`; ended when the object goes.
class StandInProcess {
  public:
    StandInProcess(const std::filesystem::path& folder, const std::string& name) {
        const std::filesystem::path program = folder / name;
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        chmod(program.c_str(), 0700);
        std::string path = program.string();
        char seconds[] = "120";
        char* argv[] = {path.data(), seconds, nullptr};
        EXPECT_EQ(posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ), 0);
    }
    ~StandInProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // True while it runs; false once it has ended (it is reaped here).
    bool Alive() {
        if (pid_ <= 0) {
            return false;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    // Waits up to 10 s for it to end.
    bool WaitEnded() {
        for (int i = 0; i < 1000; ++i) {
            if (!Alive()) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
};

// The stand-in package's bytes (it writes $SONARO_TEST_MARKER when it runs), signed with the key as the
// given version (the tests publish 0.2).
inline std::string SignedStandInPackage(const trust::KeyPair& key, const std::string& version = "0.2") {
    const std::string program = ReadAll(STAND_IN_PACKAGE);
    EXPECT_GT(program.size(), 1000u) << "the stand-in package did not open";
    return program + trust::SignatureBlock(program, version, key.privateKeyPem);
}

// Waits up to 10 s for a file to exist.
inline bool WaitForFile(const std::filesystem::path& path) {
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

}  // namespace updatertest
