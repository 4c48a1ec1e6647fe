// The real player started as a process on a default list file with a zero byte in it, and killed once its
// start-up is through (as a crash or a power cut ends it): each start finds the damaged file again, and the
// copy the first one set aside keeps it for all of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/player/program_copy.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_server.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

class KilledStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program and its skin.
        program_ = playertest::CopyProgramFolder(folder_.Path(), {"configuration file"});
        lists_ = program_ / "configuration file" / "To configure";
        fs::create_directories(lists_);
        runtime_ = playertest::PrivateRuntimeFolder(folder_.Path());
    }

    // Starts the player and waits for the last step of its start-up, the version request, which comes
    // after the lists were read and the window shown; then kills it. False when the start-up did not come
    // that far within 30 s.
    bool StartAndKill() {
        // The probe finds the port open; the page holds no version record, so nothing is offered.
        testsupport::RawServer service(
            "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnone");
        const std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen",
            "SDL_AUDIODRIVER=dummy",
            "XDG_RUNTIME_DIR=" + runtime_.string(),
            "HOME=" + folder_.Path().string(),
            "PATH=/usr/bin:/bin",
            "SONARO_TEST_MESSAGE_BOXES=" + (folder_.Path() / "boxes.txt").string(),
            "SONARO_PROBE_URL=" + service.Url("/"),
            "SONARO_VERSION_URL=" + service.Url("/version")};
        testsupport::ChildProcess player({(program_ / "Sonaro").string()}, environment);
        EXPECT_TRUE(player.Started());
        const auto versionAsked = [&] {
            for (const testsupport::RawRequest& request : service.Requests()) {
                if (request.requestLine.rfind("GET /version", 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        bool asked = false;
        for (int i = 0; i < 3000 && !asked && player.Running(); ++i) {
            asked = versionAsked();
            usleep(10000);
        }
        const bool running = player.Running();
        player.End(SIGKILL);
        const std::optional<int> status = player.Wait(0);
        EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << "ended by itself";
        return asked && running;
    }

    // The names of the files beside the list file that begin with its name, each with its bytes.
    std::vector<std::string> FilesBeside(const fs::path& list) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(lists_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(list.filename().string()) != std::string::npos && entry.path() != list) {
                found.push_back(name + "=" + ReadAll(entry.path()));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    testsupport::TempFolder folder_;
    fs::path program_;
    fs::path lists_;
    fs::path runtime_;
};

TEST_F(KilledStartTest, StartsKilledAfterTheWindowShowedKeepOneCopyOfADamagedList) {
    const std::string damaged =
        std::string("音乐播放器列表文件\r\nA1|甲 - 一") + std::string(1, '\0') + "\r\nB2|乙 - 二";
    const fs::path list = lists_ / u8"播放器默认列表.ini";
    testsupport::WriteAll(list, damaged);
    struct stat before {};
    ASSERT_EQ(stat(list.c_str(), &before), 0);
    const std::vector<std::string> oneCopy = {list.filename().string() + ".bak=" + damaged};

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(StartAndKill()) << "the start-up did not come through";
        EXPECT_EQ(FilesBeside(list), oneCopy) << "only copies, and one of them, beside the file";
        struct stat after {};
        ASSERT_EQ(stat(list.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "a killed start saved the list";
        EXPECT_EQ(ReadAll(list), damaged);
    }
}

}  // namespace
