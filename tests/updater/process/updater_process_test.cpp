// The updater as a real process in its own program folder, against the fake server: the version page, the
// package in pieces and resumed after a cut, a signed stand-in package that writes a marker when it runs, and
// a stand-in player under a name of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/defaults/defaults.h"
#include "tests/support/fake_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_server.h"
#include "tests/support/x_server.h"
#include "tests/updater/stand_ins.h"

namespace fs = std::filesystem;
using updatertest::ReadAll;
using updatertest::WriteAll;

namespace {

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

class UpdaterProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = folder_.Path() / "Sonaro";
        fs::create_directories(program_ / "configuration file" / "To configure");
        // A copy, not a link: the program folder is where the running file lies.
        fs::copy_file(UPDATER_TEST_PROGRAM, program_ / u8"Sonaro更新");
        WriteAll(
            program_ / "configuration file" / "To configure" / u8"Sonaro配置.ini",
            "[\xb3\xcc\xd0\xf2\xb0\xe6\xb1\xbe]\r\n\xb5\xb1\xc7\xb0\xb0\xe6\xb1\xbe=0.1\r\n");  // [程序版本]
                                                                                                // 当前版本=0.1
        runtime_ = folder_.Path() / "run";
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        marker_ = folder_.Path() / "package-ran";
        shown_ = folder_.Path() / "shown.txt";
        environment_ = {"QT_QPA_PLATFORM=offscreen",
                        "XDG_RUNTIME_DIR=" + runtime_.string(),
                        "HOME=" + folder_.Path().string(),
                        "PATH=/usr/bin:/bin",
                        "SONARO_VERSION_URL=" + server_.Url("/version.txt"),
                        "SONARO_PROBE_URL=http://127.0.0.1:1/",
                        "SONARO_TEST_PACKAGE_KEY=" + Hex(maker_.publicKey),
                        "SONARO_TEST_PLAYER_NAME=" + playerName_,
                        "SONARO_TEST_MARKER=" + marker_.string(),
                        "SONARO_TEST_STATUS_FILE=" + shown_.string()};
        testsupport::ServeVersionPage(server_, "/version.txt",
                                      testsupport::VersionPage("0.2|" + server_.Url("/package.bin")));
    }

    void TearDown() override {
        if (updater_ > 0) {
            kill(updater_, SIGKILL);
            waitpid(updater_, nullptr, 0);
        }
    }

    void StartUpdater() {
        std::vector<char*> env;
        for (auto& entry : environment_) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        std::string path = (program_ / u8"Sonaro更新").string();
        char* argv[] = {path.data(), nullptr};
        ASSERT_EQ(posix_spawn(&updater_, path.c_str(), nullptr, nullptr, argv, env.data()), 0);
    }

    // Waits up to 30 s for the updater to end; its exit code, or -1 when it runs on.
    int WaitUpdaterExit(int seconds = 30) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(updater_, &status, WNOHANG) == updater_) {
                updater_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

    bool UpdaterAlive() { return updater_ > 0 && waitpid(updater_, nullptr, WNOHANG) == 0; }

    fs::path Download() const { return program_ / "XXX.tmp"; }
    fs::path Package() const { return program_ / u8"Sonaro更新包"; }

    testsupport::TempFolder folder_;
    testsupport::FakeServer server_;
    trust::KeyPair maker_ = trust::GenerateKeyPair();
    std::string playerName_ = updatertest::UniqueName("SonaroPlayer");
    // What the window showed, each change a line "status|button caption|button shown".
    std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        std::ifstream in(shown_);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    bool ShowedLine(const std::string& line) {
        const auto lines = Shown();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    fs::path program_, runtime_, marker_, shown_;
    std::vector<std::string> environment_;
    pid_t updater_ = -1;
};

TEST_F(UpdaterProcessTest, AResumedDownloadStartsTheVerifiedPackageAndEndsThePlayer) {
    updatertest::StandInProcess player(folder_.Path(), playerName_);
    updatertest::StandInProcess unrelated(folder_.Path(), updatertest::UniqueName("Unrelated"));
    const std::string package = updatertest::SignedStandInPackage(maker_);
    testsupport::PackageServing serving;
    serving.pieceBytes = 8192;
    serving.pieceDelayMs = 2;
    serving.cutFirstRequests = 1;
    serving.cutAfter = package.size() / 3;
    auto seen = testsupport::ServePackage(server_, "/package.bin", package, serving);
    // Leftovers of an earlier update.
    WriteAll(Download(), "old download");
    WriteAll(program_ / u8"Sonaro更新包.exe", "old package");

    StartUpdater();
    EXPECT_EQ(WaitUpdaterExit(), 0);
    ASSERT_TRUE(updatertest::WaitForFile(marker_));
    EXPECT_EQ(ReadAll(marker_), "ran with 0 arguments\n");
    EXPECT_TRUE(player.WaitEnded());
    EXPECT_TRUE(unrelated.Alive());
    EXPECT_EQ(seen->count, 2);
    EXPECT_EQ(seen->ranged, 1);
    // What is left in the folder: the package under its final name, without its block.
    EXPECT_FALSE(fs::exists(Download()));
    EXPECT_FALSE(fs::exists(program_ / u8"Sonaro更新包.exe"));
    EXPECT_EQ(ReadAll(Package()), ReadAll(STAND_IN_PACKAGE));
    EXPECT_EQ(fs::status(Package()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The window went from the download to the hand-over, the button hidden throughout.
    EXPECT_TRUE(ShowedLine(Utf8(u8"正在建立下载连接 如果长时间没有反应 建议稍后再试|检测更新|0")));
    EXPECT_TRUE(ShowedLine(Utf8(u8"下载更新包完毕 正在准备更新操作|检测更新|0")));
}

// From a program folder whose name has letters without a GBK form, the updater reads its configuration,
// downloads into its folder, checks and starts the package there and ends the player.
TEST_F(UpdaterProcessTest, FromAFolderWithoutAGbkNameThePackageIsDownloadedCheckedAndStarted) {
    const fs::path moved = folder_.Path() / u8"Jörg-😀" / "Sonaro";
    fs::create_directories(moved.parent_path());
    fs::rename(program_, moved);
    program_ = moved;
    updatertest::StandInProcess player(folder_.Path(), playerName_);
    const std::string package = updatertest::SignedStandInPackage(maker_);
    testsupport::ServePackage(server_, "/package.bin", package);

    StartUpdater();
    EXPECT_EQ(WaitUpdaterExit(), 0);
    ASSERT_TRUE(updatertest::WaitForFile(marker_));
    EXPECT_EQ(ReadAll(marker_), "ran with 0 arguments\n");
    EXPECT_TRUE(player.WaitEnded());
    EXPECT_FALSE(fs::exists(Download()));
    EXPECT_EQ(ReadAll(Package()), ReadAll(STAND_IN_PACKAGE));
}

TEST_F(UpdaterProcessTest, APackageNotSignedByTheMakerIsDeletedAndNothingStarts) {
    const trust::KeyPair stranger = trust::GenerateKeyPair();
    const std::string program = ReadAll(STAND_IN_PACKAGE);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"signed by another key", updatertest::SignedStandInPackage(stranger)},
        {"unsigned", program},
        // The page offers 0.2: the maker's package of the installed 0.1 is a rollback.
        {"an older release signed by the maker", updatertest::SignedStandInPackage(maker_, "0.1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        updatertest::StandInProcess player(folder_.Path(), playerName_);
        auto seen = testsupport::ServePackage(server_, "/package.bin", c.bytes);
        StartUpdater();
        // The refusal: the download was served, then both its names are gone.
        bool refused = false;
        for (int i = 0; i < 3000 && !refused; ++i) {
            refused = seen->count >= 1 && !fs::exists(Download()) && !fs::exists(Package());
            usleep(10000);
        }
        EXPECT_TRUE(refused);
        usleep(300000);
        EXPECT_FALSE(fs::exists(marker_));
        EXPECT_TRUE(player.Alive());
        // The window says so and waits for the user, with a way out.
        EXPECT_TRUE(UpdaterAlive());
        EXPECT_EQ(Shown().back(), Utf8(u8"更新包校验失败 已删除 请稍后再试或手动下载|退出|1"));
        fs::remove(shown_);
        kill(updater_, SIGKILL);
        waitpid(updater_, nullptr, 0);
        updater_ = -1;
    }
}

// Started before the player ever ran (no configuration, or no version in it), the updater counts itself as
// installed: a release it does not know to be newer than its own 0.1, even one signed by the maker for
// exactly the version the page offers, is never fetched nor run.
TEST_F(UpdaterProcessTest, WithoutAnInstalledVersionOnlyANewerReleaseIsFetched) {
    const fs::path configuration = program_ / "configuration file" / "To configure" / u8"Sonaro配置.ini";
    const struct {
        const char* what;
        std::string configuration;  // empty: no file
        const char* offered;        // the page's version, and the one the package is signed for
    } cases[] = {
        {"no configuration, an older release", "", "0.09"},
        {"an empty version, the same release",
         "[\xb3\xcc\xd0\xf2\xb0\xe6\xb1\xbe]\r\n\xb5\xb1\xc7\xb0\xb0\xe6\xb1\xbe=\r\n",  // 当前版本=
         "0.1"},
    };
    const std::string upToDate =
        Utf8(u8"当前程序为最新版本，不需要更新，Quorvel") + defaults::kMakerSiteAddress + Utf8(u8"|确定|1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(configuration);
        if (!c.configuration.empty()) {
            WriteAll(configuration, c.configuration);
        }
        updatertest::StandInProcess player(folder_.Path(), playerName_);
        auto seen = testsupport::ServePackage(server_, "/package.bin",
                                              updatertest::SignedStandInPackage(maker_, c.offered));
        testsupport::ServeVersionPage(
            server_, "/version.txt",
            testsupport::VersionPage(std::string(c.offered) + "|" + server_.Url("/package.bin")));
        StartUpdater();
        for (int i = 0; i < 3000 && !ShowedLine(upToDate); ++i) {
            usleep(10000);
        }
        EXPECT_TRUE(ShowedLine(upToDate));
        usleep(300000);
        EXPECT_EQ(seen->count, 0);
        EXPECT_FALSE(fs::exists(Download()));
        EXPECT_FALSE(fs::exists(Package()));
        EXPECT_FALSE(fs::exists(marker_));
        EXPECT_TRUE(player.Alive());
        EXPECT_TRUE(UpdaterAlive());
        fs::remove(shown_);
        kill(updater_, SIGKILL);
        waitpid(updater_, nullptr, 0);
        updater_ = -1;
    }
}

TEST_F(UpdaterProcessTest, AFailedDownloadNeverCountsAsComplete) {
    const std::string package = updatertest::SignedStandInPackage(maker_);
    // A 404, and a server that announces the whole length but always cuts the body short.
    testsupport::PackageServing lying;
    lying.neverPast = package.size() / 2;
    testsupport::ServePackage(server_, "/lying.bin", package, lying);
    // The page, then one request for the 404 (an error status is not tried again) or five cut-off attempts.
    const std::pair<std::string, std::size_t> cases[] = {{server_.Url("/absent.bin"), 2},
                                                         {server_.Url("/lying.bin"), 6}};
    for (const auto& [address, requests] : cases) {
        SCOPED_TRACE(address);
        updatertest::StandInProcess player(folder_.Path(), playerName_);
        testsupport::ServeVersionPage(server_, "/version.txt", testsupport::VersionPage("0.2|" + address));
        server_.ClearRequests();
        StartUpdater();
        for (int i = 0; i < 3000 && server_.RequestCount() < requests; ++i) {
            usleep(10000);
        }
        EXPECT_EQ(server_.RequestCount(), requests);
        // Time for a completion that must not come (the hand-over waits 3 s before it starts anything).
        usleep(4000000);
        EXPECT_EQ(server_.RequestCount(), requests);
        EXPECT_FALSE(fs::exists(Package()));
        EXPECT_FALSE(fs::exists(marker_));
        EXPECT_TRUE(player.Alive());
        EXPECT_TRUE(UpdaterAlive());
        // No completion: the window stays at the download, its button hidden.
        EXPECT_EQ(Shown().back(), Utf8(u8"正在建立下载连接 如果长时间没有反应 建议稍后再试|检测更新|0"));
        fs::remove(shown_);
        kill(updater_, SIGKILL);
        waitpid(updater_, nullptr, 0);
        updater_ = -1;
    }
}

// The updater on an X server of its own that goes away under it, while it downloads and while it waits in
// its failed state, and the updater started without a display: it ends by itself, never by a signal; the
// part already downloaded stays for the next run to resume, and the player goes on.
TEST_F(UpdaterProcessTest, LosingTheDisplayEndsItWithoutACrash) {
    if (!testsupport::XServer::Installed()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const std::string package = updatertest::SignedStandInPackage(maker_);
    testsupport::PackageServing slow;
    slow.pieceBytes = 1024;
    slow.pieceDelayMs = 50;
    auto seen = testsupport::ServePackage(server_, "/slow.bin", package, slow);
    struct Case {
        const char* moment;
        std::string page;
        int signal;  // how the display goes; 0: there is none at the start
    };
    const Case cases[] = {
        {"while it downloads", "0.2|" + server_.Url("/slow.bin"), SIGKILL},
        {"while it downloads, the session ends", "0.2|" + server_.Url("/slow.bin"), SIGTERM},
        {"in its failed state", "0.2|", SIGKILL},
        {"no display at the start", "0.2|", 0},
    };
    const std::string config = ReadAll(program_ / "configuration file" / "To configure" / u8"Sonaro配置.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        fs::remove(Download());
        fs::remove(shown_);
        testsupport::ServeVersionPage(server_, "/version.txt", testsupport::VersionPage(c.page));
        updatertest::StandInProcess player(folder_.Path(), playerName_);
        testsupport::XServer display;
        ASSERT_TRUE(display.Running()) << "the X server did not come up";
        std::erase_if(environment_, [](const std::string& entry) {
            return entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("DISPLAY=");
        });
        environment_.push_back("QT_QPA_PLATFORM=xcb");
        // Without a display: none to connect to (an ended server's number could be another test's by now).
        environment_.push_back("DISPLAY=" + (c.signal == 0 ? std::string() : display.Display()));
        const int before = seen->count;
        if (c.signal == 0) {
            StartUpdater();
        } else {
            StartUpdater();
            // Under way: bytes of the package arrive, or the window says the check failed.
            bool underWay = false;
            for (int i = 0; i < 2000 && !underWay; ++i) {
                underWay = c.page.back() == '|' ? !Shown().empty() && Shown().back().ends_with("|1")
                                                : seen->count > before && fs::exists(Download()) &&
                                                      fs::file_size(Download()) > 4096;
                usleep(10000);
            }
            ASSERT_TRUE(underWay);
            display.End(c.signal);
        }
        int status = -1;
        for (int i = 0; i < 2000 && status == -1; ++i) {
            if (waitpid(updater_, &status, WNOHANG) != updater_) {
                status = -1;
                usleep(10000);
            }
        }
        ASSERT_NE(status, -1) << "the updater runs on without its display";
        updater_ = -1;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        if (fs::exists(Download())) {
            const std::string part = ReadAll(Download());
            EXPECT_EQ(part, package.substr(0, part.size()))
                << "the part kept for a resume is the package's start";
        }
        EXPECT_FALSE(fs::exists(Package()));
        EXPECT_FALSE(fs::exists(marker_));
        EXPECT_TRUE(player.Alive());
        EXPECT_EQ(ReadAll(program_ / "configuration file" / "To configure" / u8"Sonaro配置.ini"), config);
    }
}

}  // namespace
