// The real player as a process: after a successful probe its start-up reads the version page, offers the
// newer version and, when the user accepts, starts the program in the updater's place (a stand-in that writes
// a marker with the number of its arguments) and runs on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/player/program_copy.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_server.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class UpdateOfferProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = playertest::CopyProgramFolder(folder_.Path());
        fs::copy_file(STAND_IN_PACKAGE, program_ / u8"Sonaro更新");
        runtime_ = playertest::PrivateRuntimeFolder(folder_.Path());
        testsupport::ServeVersionPage(server_, "/version.txt", testsupport::VersionPage("0.2|http://h/p"));
    }

    void StartPlayer(int answer) {
        environment_ = {"QT_QPA_PLATFORM=offscreen",
                        "SDL_AUDIODRIVER=dummy",
                        "XDG_RUNTIME_DIR=" + runtime_.string(),
                        "HOME=" + folder_.Path().string(),
                        "PATH=/usr/bin:/bin",
                        "SONARO_TEST_MESSAGE_BOXES=" + boxes_.string(),
                        "SONARO_TEST_MESSAGE_BOX_ANSWER=" + std::to_string(answer),
                        "SONARO_PROBE_URL=" + server_.Url("/"),
                        "SONARO_VERSION_URL=" + server_.Url("/version.txt"),
                        "SONARO_TEST_MARKER=" + marker_.string()};
        player_ = std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{(program_ / "Sonaro").string()}, environment_);
        ASSERT_TRUE(player_->Started());
    }

    // Waits up to 20 s for the offer to have been answered.
    bool WaitForOffer() {
        for (int i = 0; i < 2000; ++i) {
            if (ReadAll(boxes_).find('\n') != std::string::npos) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    // What the updater stand-in wrote about its run, once it ran (waits up to 10 s).
    std::string UpdaterRun() {
        for (int i = 0; i < 1000 && !fs::exists(marker_); ++i) {
            usleep(10000);
        }
        return ReadAll(marker_);
    }

    bool PlayerAlive() { return player_ && player_->Running(); }

    std::string Config() {
        return ReadAll(program_ / "configuration file" / "To configure" / u8"Sonaro配置.ini");
    }

    testsupport::TempFolder folder_;
    testsupport::FakeServer server_;
    fs::path program_, runtime_;
    fs::path boxes_ = folder_.Path() / "boxes.txt";
    fs::path marker_ = folder_.Path() / "updater-ran";
    std::vector<std::string> environment_;
    std::unique_ptr<testsupport::ChildProcess> player_;
};

const char8_t* const kOfferLine = u8"|发现服务器上有新的版本，为了你的使用体验，建议你立即更新\n";

TEST_F(UpdateOfferProcessTest, AcceptingStartsTheUpdaterWithoutArgumentsAndThePlayerRunsOn) {
    StartPlayer(1);
    ASSERT_TRUE(WaitForOffer());
    EXPECT_EQ(ReadAll(boxes_), Utf8(kOfferLine));
    EXPECT_EQ(UpdaterRun(), "ran with 0 arguments\n");
    EXPECT_TRUE(PlayerAlive());
    EXPECT_NE(Config().find("服务器版本=0.2"), std::string::npos);
}

// A program folder whose name has letters without a GBK form ("Jörg", an emoji): the updater that lies there
// still starts.
TEST_F(UpdateOfferProcessTest, AcceptingStartsTheUpdaterFromAFolderWithoutAGbkName) {
    const fs::path moved = folder_.Path() / u8"Jörg-😀" / "Sonaro";
    fs::create_directories(moved.parent_path());
    fs::rename(program_, moved);
    program_ = moved;
    StartPlayer(1);
    ASSERT_TRUE(WaitForOffer());
    EXPECT_EQ(UpdaterRun(), "ran with 0 arguments\n");
    EXPECT_TRUE(PlayerAlive());
    EXPECT_NE(Config().find("服务器版本=0.2"), std::string::npos);
}

TEST_F(UpdateOfferProcessTest, DecliningStartsNothing) {
    StartPlayer(2);
    ASSERT_TRUE(WaitForOffer());
    usleep(1000000);
    EXPECT_FALSE(fs::exists(marker_));
    EXPECT_TRUE(PlayerAlive());
    EXPECT_NE(Config().find("服务器版本=0.2"), std::string::npos);
}

}  // namespace
