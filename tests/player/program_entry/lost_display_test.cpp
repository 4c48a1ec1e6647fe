// The real player on an X server of its own that goes away under it (the desktop session ends, the server
// dies), or started without one: the process ends by itself, never by a signal, and the lists and settings on
// disk stay as they were. Skips itself where Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/player/program_copy.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// How a run ended: "exit N", "signal N", or "running" when it had not ended within the bound.
std::string Ending(int status) {
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
}

class LostDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::XServer::Installed()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        // The program folder as shipped: program, skin, clips.
        program_ = playertest::CopyProgramFolder(folder_.Path(), {"Sound", "configuration file"});
        settings_ = program_ / "configuration file" / "To configure";
        fs::create_directories(settings_);
        runtime_ = playertest::PrivateRuntimeFolder(folder_.Path());
        output_ = folder_.Path() / "output.txt";
    }

    void Start(const std::string& display) {
        std::vector<std::string> environment = {
            "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
            "XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + folder_.Path().string(), "PATH=/usr/bin:/bin",
            "SONARO_TEST_MESSAGE_BOXES=" + (folder_.Path() / "boxes.txt").string(),
            // The start-up's probe: a closed local port, so nothing leaves the machine.
            "SONARO_PROBE_URL=http://127.0.0.1:1/", "SONARO_VERSION_URL=http://127.0.0.1:1/version"};
        player_ = std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{(program_ / "Sonaro").string()}, environment,
            testsupport::ChildProcess::Options{output_.string(),
                                               testsupport::ChildProcess::Errors::kWithOutput});
        ASSERT_TRUE(player_->Started());
    }

    // True once the player holds its single-instance lock (its start-up is under way), within 20 s.
    bool WaitForLock() {
        for (int i = 0; i < 2000; ++i) {
            const int fd = open((runtime_ / "sonaro.lock").c_str(), O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
                close(fd);
                if (held) {
                    return true;
                }
            }
            if (!player_->Running()) {
                return false;
            }
            usleep(10000);
        }
        return false;
    }

    // Waits up to 20 s for the player to end; its wait status, or -1 while it runs on.
    int WaitEnd() { return player_->Wait(20000).value_or(-1); }

    testsupport::TempFolder folder_;
    fs::path program_, settings_, runtime_, output_;
    std::unique_ptr<testsupport::ChildProcess> player_;
};

TEST_F(LostDisplayTest, ThePlayerEndsWithoutACrashAndKeepsWhatWasSaved) {
    struct Case {
        const char* moment;
        const char* settings;  // stored before the start, beside the version the start-up writes
        int settleMs;          // after the start-up took its lock; -1: there is no display at the start
        int signal;            // how the display goes
    };
    const Case cases[] = {
        {"no display at the start", "", -1, 0},
        {"while the splash shows", "", 0, SIGKILL},
        {"once it runs, the session ends", "", 1500, SIGTERM},
        {"once it runs, the server dies", "", 1500, SIGKILL},
        {"with the desktop lyrics up and the greeting playing",
         "[桌面歌词]\r\n开关选项=词禁\r\n[助手问候音]\r\n是否播放=是\r\n", 1500, SIGKILL},
    };
    // Written at the saving shut-down only: a run that ends without it leaves the stored mode.
    const char* const kPlayMode = "[Sonaro播放模式]\r\n当前使用模式=列表循环\r\n";
    const std::string defaultList = "音乐播放器列表文件\r\nA1B2C3|歌手甲 - 第一首\r\nD4E5F6|歌手乙 - 第二首";
    const std::string favourites = "音乐播放器列表文件\r\nD4E5F6|歌手乙 - 第二首";
    const fs::path defaultFile = settings_ / u8"播放器默认列表.ini";
    const fs::path favouritesFile = settings_ / u8"我喜欢列表.ini";
    const fs::path config = settings_ / u8"Sonaro配置.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        WriteAll(defaultFile, defaultList);
        WriteAll(favouritesFile, favourites);
        WriteAll(config, std::string(kPlayMode) + c.settings);
        testsupport::XServer server;
        ASSERT_TRUE(server.Running()) << "the X server did not come up";
        if (c.settleMs < 0) {
            // No display to connect to (an ended server's number could be taken by another test's meanwhile).
            Start("");
        } else {
            Start(server.Display());
            ASSERT_TRUE(WaitForLock()) << "the player did not start:\n" << ReadAll(output_);
            usleep(c.settleMs * 1000);
            server.End(c.signal);
        }
        const int status = WaitEnd();
        ASSERT_NE(status, -1) << "the player runs on without its display";
        EXPECT_TRUE(WIFEXITED(status)) << Ending(status) << "\n" << ReadAll(output_);
        EXPECT_EQ(ReadAll(defaultFile), defaultList);
        EXPECT_EQ(ReadAll(favouritesFile), favourites);
        EXPECT_NE(ReadAll(config).find(kPlayMode), std::string::npos);
    }
}

}  // namespace
