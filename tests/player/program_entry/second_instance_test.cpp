// Starts the real player as processes, in a copy of the program folder, with a private lock folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/process.h"
#include "tests/player/program_copy.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_server.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

class SecondInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = playertest::CopyProgramFolder(folder_.Path());
        runtime_ = playertest::PrivateRuntimeFolder(folder_.Path());
        boxes_ = folder_.Path() / "boxes.txt";
        environment_ = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime_.string(),
                        "SONARO_TEST_MESSAGE_BOXES=" + boxes_.string(), "HOME=" + folder_.Path().string(),
                        "PATH=/usr/bin:/bin",
                        // The start-up's probe: a closed local port, so nothing leaves the machine.
                        "SONARO_PROBE_URL=http://127.0.0.1:1/",
                        "SONARO_VERSION_URL=http://127.0.0.1:1/version"};
    }

    void SetVariable(const std::string& name, const std::string& value) {
        for (std::string& variable : environment_) {
            if (variable.rfind(name + "=", 0) == 0) {
                variable = name + "=" + value;
            }
        }
    }

    pid_t Start() {
        started_.push_back(std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{(program_ / "Sonaro").string()}, environment_));
        EXPECT_TRUE(started_.back()->Started());
        return started_.back()->Pid();
    }

    // The latest start with the id (an ended start's id may be given again).
    testsupport::ChildProcess& Started(pid_t pid) {
        return **std::find_if(started_.rbegin(), started_.rend(),
                              [&](const auto& p) { return p->Pid() == pid; });
    }

    // Waits up to 20 seconds for the process to end; its exit status, or -1 when it did not end.
    int WaitExit(pid_t pid) {
        const std::optional<int> status = Started(pid).Wait(20000);
        if (!status) {
            return -1;
        }
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

    // True once someone holds the lock (the first instance has passed its guard).
    bool LockHeld() {
        const int fd = open((runtime_ / "sonaro.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        return held;
    }

    bool Alive(pid_t pid) { return Started(pid).Running(); }

    testsupport::TempFolder folder_;
    fs::path program_;
    fs::path runtime_;
    fs::path boxes_;
    std::vector<std::string> environment_;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> started_;
};

TEST_F(SecondInstanceTest, TheSecondStartSaysTheProgramRunsAndExitsWithZero) {
    // The version request is the last step of a start-up: once it has arrived, the first has written all it
    // writes while starting. The probe finds the port open; the page holds no version record, so the check
    // writes nothing and offers nothing.
    testsupport::RawServer service(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnone");
    SetVariable("SONARO_PROBE_URL", service.Url("/"));
    SetVariable("SONARO_VERSION_URL", service.Url("/version"));
    const auto versionAsked = [&] {
        for (const testsupport::RawRequest& request : service.Requests()) {
            if (request.requestLine.rfind("GET /version", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    const pid_t first = Start();
    const fs::path config = program_ / "configuration file" / "To configure" / u8"Sonaro配置.ini";
    bool ready = false;
    for (int i = 0; i < 3000 && !ready; ++i) {
        ready = versionAsked() && LockHeld() && fs::exists(config) && Alive(first);
        usleep(10000);
    }
    ASSERT_TRUE(ready) << "the first instance did not come up";
    const std::string configBefore = ReadAll(config);
    const auto timeBefore = fs::last_write_time(config);

    const pid_t second = Start();
    EXPECT_EQ(WaitExit(second), 0);
    EXPECT_EQ(ReadAll(boxes_), std::string(reinterpret_cast<const char*>(u8"Quorvel提示您|程序已经运行\n")));
    // The first runs on, and the second wrote nothing.
    EXPECT_TRUE(Alive(first));
    EXPECT_EQ(ReadAll(config), configBefore);
    EXPECT_EQ(fs::last_write_time(config), timeBefore);
    EXPECT_NE(configBefore.find("当前版本=0.1"), std::string::npos);
}

TEST_F(SecondInstanceTest, AfterTheFirstEndsTheNextStartRuns) {
    const pid_t first = Start();
    bool ready = false;
    for (int i = 0; i < 2000 && !ready; ++i) {
        ready = LockHeld();
        usleep(10000);
    }
    ASSERT_TRUE(ready);
    // Ended the hard way, as the updater ends it: the lock goes with the process.
    ASSERT_TRUE(process::EndProcess(first));
    EXPECT_EQ(WaitExit(first), 128 + SIGKILL);
    const pid_t next = Start();
    ready = false;
    for (int i = 0; i < 2000 && !ready; ++i) {
        ready = LockHeld() && Alive(next);
        usleep(10000);
    }
    EXPECT_TRUE(ready);
    EXPECT_FALSE(fs::exists(boxes_));
}

// A marker path that is a dangling link or a folder: no start runs unguarded and none claims that the
// program runs; each says which file is in the way and ends with 1.
TEST_F(SecondInstanceTest, AMarkerThatCannotBeUsedStopsEveryStartWithItsReason) {
    const fs::path lock = runtime_ / "sonaro.lock";
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "dangling link" : "folder");
        fs::remove_all(lock);
        fs::remove(boxes_);
        if (kind == 0) {
            fs::create_symlink(runtime_ / "gone", lock);
        } else {
            fs::create_directory(lock);
        }
        const pid_t first = Start();
        const pid_t second = Start();
        EXPECT_EQ(WaitExit(first), 1);
        EXPECT_EQ(WaitExit(second), 1);
        const std::string box =
            std::string(reinterpret_cast<const char*>(u8"Quorvel提示您|运行标记文件无法使用：")) +
            lock.string() + "\n";
        EXPECT_EQ(ReadAll(boxes_), box + box);
        EXPECT_FALSE(fs::exists(runtime_ / "gone"));
        EXPECT_FALSE(fs::exists(program_ / "configuration file"));
    }
}

}  // namespace
