// The updater's window in process: every control at its place, the clean-up, each branch of the decision with
// its texts and visibility, the download task, the progress on a driven downloader, and the completion:
// a verified package started and the stand-in player ended, or a refused package with nothing started.
#include <stdlib.h>
#include <sys/stat.h>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/files/files.h"
#include "platform/kit/internal/control_impl.h"
#include "platform/kit/runtime.h"
#include "platform/kit/testing.h"
#include "platform/profile/profile.h"
#include "services/defaults/defaults.h"
#include "tests/support/fake_server.h"
#include "tests/support/label_lines.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_server.h"
#include "tests/updater/stand_ins.h"
#include "updater/package_download.h"
#include "updater/program_entry.h"
#include "updater/update_check.h"
#include "updater/updater_files.h"
#include "updater/updater_globals.h"
#include "updater/updater_window.h"

namespace fs = std::filesystem;
using updatertest::ReadAll;
using updatertest::WriteAll;

namespace {

// A downloader the test drives: it records the task and answers the queries with what the test sets.
class DrivenDownloader : public download::Downloader {
  public:
    // Every task is recorded and accepted, so a test learns whether the decision started a
    // download by counting the recorded tasks.
    bool AddTask(const download::TaskParam& task) override {
        tasks.push_back(task);
        return true;
    }
    // Both queries return whatever the test last stored, so each timer tick reads values the test
    // chose.
    std::int64_t DownloadedLength() override { return downloaded; }
    std::int64_t CurrentSpeed() override { return speed; }

    std::vector<download::TaskParam> tasks;
    std::int64_t downloaded = 0;
    std::int64_t speed = 0;
};

// The status the window shows when the check ends without a usable release; the branch test also
// keys the manual-download text on it.
const char* const kFailureStatus = "当前网络不稳定 或是已断网 请稍后再试...";

// SetUp points the program folder, the version address, the trusted key, the player's name and the
// downloader factory at this test's own objects; TearDown undoes each, so no state leaks into the
// next test.
class UpdaterWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::EnsureApplication();
        files::SetProgramFolder(folder_.Path());
        responder_ = std::make_unique<kit::testing::Responder>();
        setenv(defaults::kVersionUrlVariable, server_.Url("/version.txt").c_str(), 1);
        Settings().trustedKey = maker_.publicKey;
        Settings().playerProcessName = playerName_;
        // Each call hands over a new downloader and keeps a raw pointer to it in driven_; the test
        // never owns it, and driven_ always names the latest one made.
        Settings().makeDownloader = [this] {
            auto downloader = std::make_unique<DrivenDownloader>();
            driven_ = downloader.get();
            return downloader;
        };
        // Creates the configuration folder under the temporary program folder, so files written
        // beneath it have a parent folder.
        fs::create_directories(files::ToNativePath("\\configuration file\\To configure"));
    }

    // Releases the updater's globals before resetting its settings, then drops the responder and
    // clears both environment variables, so a later test sees neither the fake server's address
    // nor a marker path.
    void TearDown() override {
        ReleaseUpdaterGlobals();
        ResetUpdaterSettings();
        responder_.reset();
        kit::testing::ResetAll();
        files::SetProgramFolder({});
        unsetenv(defaults::kVersionUrlVariable);
        unsetenv("SONARO_TEST_MARKER");
    }

    // Writes the installed version where the updater reads it; Publish serves the given page bytes
    // at the version address.
    void Install(const char* version) {
        profile::WritePrivateProfileStringA("程序版本", "当前版本", version, kUpdaterConfigFile);
    }
    void Publish(const std::string& pageBytes) {
        testsupport::ServeVersionPage(server_, "/version.txt", pageBytes);
    }

    // Starts the updater's window as its program entry does: the check runs while the window is created.
    void Start() {
        // The globals must exist before the window is shown; loops that start the window again
        // release them between cases.
        InitUpdaterGlobals();
        ShowUpdaterWindow();
    }

    kit::Control& Control(const char* name) { return Updater().Get<kit::Control>(name); }
    std::string Caption(const char* name) { return Control(name).Caption(); }
    bool Shown(const char* name) { return Control(name).Visible(); }

    // A left click on the control's widget, as the user makes it.
    void Click(const char* name) {
        // An ASSERT inside this void helper returns only from Click, not from the calling test.
        QWidget* widget = Control(name).Impl().widget;
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    testsupport::TempFolder folder_;
    testsupport::FakeServer server_;
    std::unique_ptr<kit::testing::Responder> responder_;
    // A fresh key pair per test; its public key is the trusted key, so only packages signed with
    // this pair pass verification.
    trust::KeyPair maker_ = trust::GenerateKeyPair();
    // A name unique to this process and call, so ending the player by name can end only this
    // test's own process.
    std::string playerName_ = updatertest::UniqueName("SonaroStandIn");
    DrivenDownloader* driven_ = nullptr;
};

// Controls are looked up by name, so their order in the form is not checked; the count check
// beforehand ensures no control beyond the table exists.
TEST_F(UpdaterWindowTest, EveryControlStandsAtItsPlaceWithItsCaption) {
    const kit::Form& form = UpdaterWindowForm();
    EXPECT_EQ(form.left, 50);
    EXPECT_EQ(form.top, 50);
    EXPECT_EQ(form.width, 502);
    EXPECT_EQ(form.height, 412);
    struct Expected {
        const char* name;
        kit::Kind kind;
        int left, top, width, height;
        const char* caption;
    };
    const Expected expected[] = {
        {"当前版本标签", kit::Kind::Label, 30, 216, 192, 32, "正在检测当前版本"},
        {"最新版本标签", kit::Kind::Label, 270, 216, 192, 32, "获取服务器最新版本"},
        {"实时信息标签", kit::Kind::Label, 102, 256, 312, 32,
         "请耐心等待程序自动检测更新 不要立即操作本窗口"},
        {"实时下载信息标签", kit::Kind::Label, 8, 291, 488, 32, "获取服务器最新版本"},
        {"标签_下载进度", kit::Kind::Label, 6, 314, 90, 24, "下载进度"},
        {"进度条2", kit::Kind::ProgressBar, 8, 338, 488, 24, ""},
        {"按钮EX1", kit::Kind::Button, 376, 368, 120, 40, "检测更新"},
        {"时钟1", kit::Kind::Timer, 0, 0, 0, 0, ""},
        {"窗口EX1", kit::Kind::SkinControl, 0, 0, 48, 48, ""},
    };
    ASSERT_EQ(form.controls.size(), std::size(expected));
    for (const auto& e : expected) {
        const auto row = std::find_if(form.controls.begin(), form.controls.end(),
                                      [&](const kit::ControlSpec& s) { return s.name == e.name; });
        ASSERT_NE(row, form.controls.end()) << e.name;
        EXPECT_EQ(row->kind, e.kind) << e.name;
        EXPECT_EQ((std::array{row->left, row->top, row->width, row->height}),
                  (std::array{e.left, e.top, e.width, e.height}))
            << e.name;
        EXPECT_EQ(row->caption, e.caption) << e.name;
    }
    // The window as built: the bar runs to 100, the look is the picture look with the background picture.
    Publish("");
    // The background picture's folder must exist for WriteFile to create the picture there.
    fs::create_directories(
        files::ToNativePath("\\configuration file\\Program skin\\ico\\Sonaro\\启动图片\\升级图"));
    ASSERT_TRUE(files::WriteFile(kUpdaterBackgroundPicture, "picture bytes"));
    Start();
    EXPECT_EQ(Updater().Get<kit::ProgressBar>("进度条2").Maximum(), 100);
    EXPECT_EQ(Updater().Window().Skin().Look(), 3);
    EXPECT_EQ(Updater().Window().Skin().BackgroundPicture(), "picture bytes");
    EXPECT_TRUE(Updater().Window().TopMost());
    EXPECT_EQ(Updater().Window().Width(), 502);

    // A picture path taken by a FIFO or an endless device neither hangs the window nor shows anything.
    const fs::path picture = files::ToNativePath(kUpdaterBackgroundPicture);
    // A FIFO with no writer blocks a plain open, and /dev/zero never reaches end of file; in both
    // cases the window must still appear, with the same look and an empty background.
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        // mkfifo and create_symlink fail when the path already exists, so the previous file or
        // link is removed first.
        fs::remove(picture);
        if (fifo) {
            ASSERT_EQ(mkfifo(picture.c_str(), 0600), 0);
        } else {
            fs::create_symlink("/dev/zero", picture);
        }
        Start();
        EXPECT_EQ(Updater().Window().Skin().Look(), 3);
        EXPECT_EQ(Updater().Window().Skin().BackgroundPicture(), "");
        EXPECT_TRUE(Updater().Window().Visible());
    }
}

TEST_F(UpdaterWindowTest, LeftoversOfAnEarlierUpdateGoBeforeThePageIsRead) {
    for (const char* leftover : kLeftoverFiles) {
        ASSERT_TRUE(files::WriteFile(leftover, "old"));
    }
    ASSERT_TRUE(files::WriteFile("\\Sonaro更新包.dat", "kept"));
    // The page answers only once the leftovers are gone.
    bool goneBeforeRead = false;
    // The handler runs when the request arrives: goneBeforeRead starts true and stays true only if
    // no leftover file still exists at that moment.
    server_.Route("/version.txt", [&](const testsupport::RecordedRequest&) {
        goneBeforeRead = true;
        for (const char* leftover : kLeftoverFiles) {
            goneBeforeRead = goneBeforeRead && !files::FileExists(leftover);
        }
        // An answer holding no release record, which is why the final status is the failure text.
        return testsupport::Reply{200, "no record"};
    });
    // The user sees the window, and its status line, while the check runs.
    std::vector<std::string> statusWhileChecking;
    // The hook records the status only while the window exists and is visible, so the list holds
    // exactly what a user could read during the check, in order.
    kit::testing::SetDoEventsHook([&] {
        if (UpdaterWindowStands() && Updater().Window().Visible()) {
            statusWhileChecking.push_back(Caption("实时信息标签"));
        }
    });
    Start();
    EXPECT_TRUE(goneBeforeRead);
    EXPECT_EQ(statusWhileChecking,
              (std::vector<std::string>{
                  "正在准备本地更新环境 更新程序需要读写文件  请退出所有的杀毒软件 避免更新失败",
                  "取回服务器信息成功 正在分析获取到的指令"}));
    // A file not named among the leftovers survives the clean-up.
    EXPECT_EQ(files::ReadFile("\\Sonaro更新包.dat"), "kept");
    EXPECT_EQ(Caption("实时信息标签"), kFailureStatus);
}

// The booleans give each control's expected visibility after the check; downloads tells whether a
// task reaches the downloader.
struct BranchCase {
    const char* what;
    std::string page;       // UTF-8
    const char* installed;  // nullptr: no configuration file
    const char* status;
    const char* button;
    bool bar, installedLabel, publishedLabel, downloadInfo;
    bool downloads;
};

TEST_F(UpdaterWindowTest, EachBranchOfTheDecisionShowsItsTextsAndControls) {
    const std::string upToDate = UpToDateText();
    const std::string downloading = "正在建立下载连接 如果长时间没有反应 建议稍后再试";
    const BranchCase cases[] = {
        {"no record", "<html>nothing</html>", "0.1", kFailureStatus, "退出", false, false, false, true,
         false},
        {"three fields", testsupport::VersionPage("0.2|http://a|http://b"), "0.1", kFailureStatus, "退出",
         false, false, false, true, false},
        {"an emoji on the page", testsupport::VersionPage("0.2|http://h/p") + "\xf0\x9f\x8e\xb5", "0.1",
         kFailureStatus, "退出", false, false, false, true, false},
        {"invalid UTF-8", testsupport::VersionPage("0.2|http://h/p") + "\xc3", "0.1", kFailureStatus, "退出",
         false, false, false, true, false},
        {"an empty address", testsupport::VersionPage("0.2||"), "0.1", kFailureStatus, "退出", true, true,
         true, true, false},
        {"the same version", testsupport::VersionPage("0.1|http://h/p"), "0.1", upToDate.c_str(), "确定",
         false, false, false, false, false},
        {"0.10 over 0.9", testsupport::VersionPage("0.10|http://h/p"), "0.9", upToDate.c_str(), "确定", false,
         false, false, false, false},
        {"an empty version over none", testsupport::VersionPage("|http://h/p"), "", upToDate.c_str(), "确定",
         false, false, false, false, false},
        {"0.2 over 0.1", testsupport::VersionPage("0.2|http://h/p"), "0.1", downloading.c_str(), "", true,
         true, true, true, true},
        {"0.9 over 0.10", testsupport::VersionPage("0.9|http://h/p"), "0.10", downloading.c_str(), "", true,
         true, true, true, true},
        {"10.0 over 9.0", testsupport::VersionPage("10.0|http://h/p"), "9.0", downloading.c_str(), "", true,
         true, true, true, true},
        {"no configuration", testsupport::VersionPage("0.1|http://h/p"), nullptr, upToDate.c_str(), "确定",
         false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The configuration is removed in every case, so a version written for an earlier case
        // never carries over.
        fs::remove(files::ToNativePath(kUpdaterConfigFile));
        if (c.installed) {
            Install(c.installed);
        }
        Publish(c.page);
        Start();
        EXPECT_EQ(Caption("实时信息标签"), c.status);
        // The button is hidden exactly when a download starts, and its caption is checked only
        // when it shows.
        EXPECT_EQ(Shown("按钮EX1"), !c.downloads);
        if (!c.downloads) {
            EXPECT_EQ(Caption("按钮EX1"), c.button);
        }
        EXPECT_EQ(Shown("进度条2"), c.bar);
        EXPECT_EQ(Shown("当前版本标签"), c.installedLabel);
        EXPECT_EQ(Shown("最新版本标签"), c.publishedLabel);
        EXPECT_EQ(Shown("实时下载信息标签"), c.downloadInfo);
        // The percent under the bar shows only once a download starts.
        EXPECT_EQ(Shown("标签_下载进度"), c.downloads);
        // c.status is a pointer, so the comparison goes through std::string to compare the text
        // itself.
        if (std::string(c.status) == kFailureStatus) {
            EXPECT_EQ(Caption("实时下载信息标签"), ManualDownloadText());
        }
        // Even branches without a download must have made a downloader by the time the window
        // stands.
        ASSERT_NE(driven_, nullptr);
        EXPECT_EQ(driven_->tasks.size(), c.downloads ? 1u : 0u);
        // No branch exits on its own; exits would be recorded by the responder.
        EXPECT_TRUE(responder_->exits.empty());
        // Released here so the next case's Start builds the window afresh.
        ReleaseUpdaterGlobals();
    }
    // Both texts are built from the defaults' host and address constants, so a change there
    // changes what the window shows.
    EXPECT_EQ(ManualDownloadText(),
              std::string("如果你确认你的网络是正常的，请移步") + defaults::kMakerSiteHost + " 手动下载");
    EXPECT_EQ(UpToDateText(),
              std::string("当前程序为最新版本，不需要更新，Quorvel") + defaults::kMakerSiteAddress);
}

// Before the player's first start there is no configuration, or the version in it is empty: the installed
// release is the one the updater came with (0.1, the version the player records), so only a newer package
// is downloaded, and the label names that version.
TEST_F(UpdaterWindowTest, WithoutAnInstalledVersionOnlyAReleaseNewerThanTheUpdatersOwnDownloads) {
    const std::string upToDate = UpToDateText();
    const struct {
        const char* what;
        const char* installed;  // nullptr: no configuration file
        const char* offered;
        bool downloads;
    } cases[] = {
        {"no configuration, the same release", nullptr, "0.1", false},
        {"no configuration, an older release", nullptr, "0.09", false},
        {"an empty version, the same release", "", "0.1", false},
        {"no configuration, a newer release", nullptr, "0.2", true},
        {"an empty version, a newer release", "", "0.10.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(files::ToNativePath(kUpdaterConfigFile));
        if (c.installed) {
            Install(c.installed);
            ASSERT_EQ(profile::GetPrivateProfileStringA("程序版本", "当前版本", "<none>", kUpdaterConfigFile),
                      "");
        }
        Publish(testsupport::VersionPage(std::string(c.offered) + "|http://h/p"));
        Start();
        ASSERT_NE(driven_, nullptr);
        EXPECT_EQ(driven_->tasks.size(), c.downloads ? 1u : 0u);
        // With no version or an empty one, the installed version is taken as 0.1; for example,
        // 0.09 and 0.1 are not downloaded, 0.2 is.
        EXPECT_EQ(U().gUpdaterLocalVersion, "0.1");
        if (c.downloads) {
            EXPECT_EQ(Caption("当前版本标签"), "当前版本：0.1");
            EXPECT_EQ(Caption("最新版本标签"), std::string("最新版本：") + c.offered);
        } else {
            EXPECT_EQ(Caption("实时信息标签"), upToDate);
            EXPECT_EQ(Caption("按钮EX1"), "确定");
        }
        // The updater still writes no configuration.
        EXPECT_EQ(fs::exists(files::ToNativePath(kUpdaterConfigFile)), c.installed != nullptr);
        ReleaseUpdaterGlobals();
    }
}

// The texts that name the maker's address show whole in their labels, the address on one line.
TEST_F(UpdaterWindowTest, TheTextsNamingTheAddressFitTheirLabelsWithTheAddressOnOneLine) {
    const struct {
        const char* what;
        std::string page;
        const char* label;
        const char* address;
    } cases[] = {
        {"up to date", testsupport::VersionPage("0.1|http://h/p"), "实时信息标签",
         defaults::kMakerSiteAddress},
        {"no record", "<html>nothing</html>", "实时下载信息标签", defaults::kMakerSiteHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install("0.1");
        Publish(c.page);
        Start();
        // qobject_cast yields null when the widget is not a QLabel, which the next line turns into
        // a failure.
        auto* label = qobject_cast<QLabel*>(Control(c.label).Impl().widget.data());
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(Shown(c.label));
        // Checked first, so a fit failure below cannot come from a caption that lacks the address.
        ASSERT_NE(Caption(c.label).find(c.address), std::string::npos) << Caption(c.label);
        EXPECT_TRUE(testsupport::TextFitsHeight(*label)) << label->heightForWidth(label->width());
        EXPECT_TRUE(testsupport::OnOneLine(*label, QString::fromLatin1(c.address)))
            << label->text().toStdString();
        ReleaseUpdaterGlobals();
    }
}

TEST_F(UpdaterWindowTest, TheDownloadTaskCarriesTheAddressTheFileAndItsSettings) {
    Install("0.1");
    // In C++20 a u8 literal has type const char8_t[], so it is cast to pass the address's UTF-8
    // bytes as char.
    Publish(testsupport::VersionPage(reinterpret_cast<const char*>(u8"0.2|http://h/更新包.bin")));
    Start();
    EXPECT_EQ(Caption("当前版本标签"), "当前版本：0.1");
    EXPECT_EQ(Caption("最新版本标签"), "最新版本：0.2");
    EXPECT_TRUE(Shown("标签_下载进度"));
    ASSERT_EQ(driven_->tasks.size(), 1u);
    const download::TaskParam& task = driven_->tasks[0];
    EXPECT_EQ(task.source, "http://h/更新包.bin");
    EXPECT_EQ(task.localFile, "\\XXX.tmp");
    // All numeric settings are compared as one array, so a mismatch prints every value at once.
    EXPECT_EQ((std::array{task.setting1, task.attempts, task.setting7, task.connectTimeoutMs, task.setting9,
                          task.idleTimeoutMs, task.retryDelayMs, task.bufferBytes, task.setting13,
                          task.setting14, task.setting17}),
              (std::array{4096, 5, 0, 5000, 5000, 10000, 1000, 10240, 1024, 0, 1}));
    EXPECT_EQ(task.user, "anonymous");
    // Only the password's length is checked.
    EXPECT_EQ(task.password.size(), 17u);
    EXPECT_EQ(task.extensions, ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm");
    EXPECT_TRUE(task.callback);
    // The updater writes nothing into the configuration.
    EXPECT_EQ(profile::GetPrivateProfileStringA("程序版本", "服务器版本", "<none>", kUpdaterConfigFile),
              "<none>");
}

TEST_F(UpdaterWindowTest, TheProgressFollowsTheDownloaderEverySecond) {
    Install("0.1");
    Publish(testsupport::VersionPage("0.2|http://h/p"));
    Start();
    kit::Timer& timer = Updater().Get<kit::Timer>("时钟1");
    // The timer stays off until the total length is known.
    EXPECT_EQ(timer.Period(), 0);
    // The total length crosses from the downloader's thread to the window thread.
    std::thread([] { OnUpdaterDownloadEvent(3, 0, 2000000, 0, 0); }).join();
    // An event code other than 3 changes neither the timer nor the total.
    OnUpdaterDownloadEvent(7, 0, 99, 0, 0);  // any other report is ignored
    EXPECT_EQ(timer.Period(), 0);
    kit::DoEvents();
    EXPECT_EQ(timer.Period(), 1000);
    EXPECT_EQ(U().gDownloadTotalBytes, 2000000.0);

    struct Tick {
        std::int64_t downloaded, speed;
        int bar;
        const char* info;
        const char* percent;
        int left;
    };
    // Traced: 1048576 of 2000000 is 52.43%, so the bar shows 52 and the percent label moves to 52
    // * 395 / 100 = 205; 951424 bytes/s is 929.125 kb/s, shown as 929.13, and 2000000 bytes is
    // 1.907 Mb, shown as 1.91.
    const Tick ticks[] = {
        {0, 0, 0, "速度 0kb/s       已下载0 Kb", "0 %", 0},
        {512000, 12800, 26, "速度 12.5kb/s       已下载500 Kb", "26 %", 102},
        {1000000, 487000, 50, "速度 475.59kb/s       已下载976.56 Kb", "50 %", 197},
        {1048576, 48576, 52, "速度 47.44kb/s       已下载1024 Kb", "52 %", 205},
        {2000000, 951424, 100, "速度 929.13kb/s       已下载1.91 Mb", "100 %", 395},
    };
    for (const auto& t : ticks) {
        driven_->downloaded = t.downloaded;
        driven_->speed = t.speed;
        // Raising the tick directly runs one update without waiting the 1000 ms period.
        timer.Raise(kit::Event::Tick);
        EXPECT_EQ(Updater().Get<kit::ProgressBar>("进度条2").Position(), t.bar) << t.downloaded;
        EXPECT_EQ(Caption("实时下载信息标签"), t.info);
        EXPECT_EQ(Caption("标签_下载进度"), t.percent);
        EXPECT_EQ(Control("标签_下载进度").Left(), t.left);
        // Only the left edge moves with the progress; the top stays at the label's form position.
        EXPECT_EQ(Control("标签_下载进度").Top(), 314);
    }
}

TEST_F(UpdaterWindowTest, ATotalOfZeroKeepsTheBarAtZero) {
    Install("0.1");
    Publish(testsupport::VersionPage("0.2|http://h/p"));
    Start();
    // A total of 0 is reported directly, so the 5000 downloaded bytes cannot produce a percent.
    OnTotalLengthKnown(0);
    driven_->downloaded = 5000;
    Updater().Get<kit::Timer>("时钟1").Raise(kit::Event::Tick);
    EXPECT_EQ(Updater().Get<kit::ProgressBar>("进度条2").Position(), 0);
    EXPECT_EQ(Caption("标签_下载进度"), "0 %");
}

TEST_F(UpdaterWindowTest, TheButtonClosesTheUpdaterWithoutTouchingAFile) {
    Install("0.1");
    Publish(testsupport::VersionPage("0.1|http://h/p"));
    Start();
    ASSERT_TRUE(Shown("按钮EX1"));
    // The download's temporary file is created so the test can show the button leaves it
    // untouched.
    ASSERT_TRUE(files::WriteFile("\\XXX.tmp", "left by nobody"));
    Click("按钮EX1");
    // The responder records the exit code instead of ending the test process.
    EXPECT_EQ(responder_->exits, (std::vector<int>{0}));
    EXPECT_FALSE(UpdaterWindowStands());
    EXPECT_EQ(files::ReadFile("\\XXX.tmp"), "left by nobody");
}

class CompletionTest : public UpdaterWindowTest {
  protected:
    // Every completion test starts with 0.1 installed and 0.2 offered, so a download task exists;
    // the marker path goes into the environment, which the package inherits when it runs.
    void SetUp() override {
        UpdaterWindowTest::SetUp();
        Install("0.1");
        Publish(testsupport::VersionPage("0.2|http://h/p"));
        marker_ = folder_.Path() / "package-ran";
        setenv("SONARO_TEST_MARKER", marker_.c_str(), 1);
        Start();
        // Reports a total so the progress timer is running when completion arrives.
        OnTotalLengthKnown(1000);
    }
    fs::path Native(const char* gbkPath) { return files::ToNativePath(gbkPath); }

    fs::path marker_;
};

TEST_F(CompletionTest, AVerifiedPackageStartsThePlayerEndsAndTheUpdaterCloses) {
    updatertest::StandInProcess player(folder_.Path(), playerName_);
    // A process with another name in the same folder must survive, so the player is picked by
    // name, not by folder.
    updatertest::StandInProcess unrelated(folder_.Path(), updatertest::UniqueName("Other"));
    ASSERT_TRUE(player.Alive());
    WriteAll(Native(kDownloadFile), updatertest::SignedStandInPackage(maker_));
    OnDownloadComplete();
    // A single wait of 3000 ms comes before the package is started.
    EXPECT_EQ(responder_->sleeps, (std::vector<int>{3000}));
    ASSERT_TRUE(updatertest::WaitForFile(marker_));
    EXPECT_EQ(ReadAll(marker_), "ran with 0 arguments\n");
    EXPECT_TRUE(player.WaitEnded());
    EXPECT_TRUE(unrelated.Alive());
    EXPECT_EQ(responder_->exits, (std::vector<int>{0}));
    EXPECT_FALSE(UpdaterWindowStands());
    // The package keeps its final name, without its signature block, runnable by its owner only.
    EXPECT_FALSE(fs::exists(Native(kDownloadFile)));
    // SignedStandInPackage appends a signature block, so the final file equals the unsigned bytes
    // only if that block was cut off.
    EXPECT_EQ(ReadAll(Native(kPackageFile)), ReadAll(STAND_IN_PACKAGE));
    // Permissions are masked to compare only the mode bits: owner read, write and execute, nothing
    // for group or others.
    EXPECT_EQ(fs::status(Native(kPackageFile)).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(CompletionTest, WithNoPlayerRunningThePackageStillStartsAndTheUpdaterCloses) {
    WriteAll(Native(kDownloadFile), updatertest::SignedStandInPackage(maker_));
    OnDownloadComplete();
    EXPECT_TRUE(updatertest::WaitForFile(marker_));
    EXPECT_EQ(responder_->exits, (std::vector<int>{0}));
}

// Each case starts the window afresh with its own player and then completes; every refusal must
// leave no package, even as a dangling link (hence symlink_status), stop the timer, offer the exit
// button and end neither the updater nor the player.
TEST_F(CompletionTest, ARefusedPackageIsDeletedNothingStartsAndTheWindowOffersAWayOut) {
    const trust::KeyPair stranger = trust::GenerateKeyPair();
    const std::string good = updatertest::SignedStandInPackage(maker_);
    const fs::path elsewhere = folder_.Path() / "elsewhere";
    WriteAll(elsewhere, good);
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"unsigned", [&] { WriteAll(Native(kDownloadFile), ReadAll(STAND_IN_PACKAGE)); }},
        {"signed by another key",
         [&] { WriteAll(Native(kDownloadFile), updatertest::SignedStandInPackage(stranger)); }},
        {"truncated", [&] { WriteAll(Native(kDownloadFile), good.substr(0, good.size() - 10)); }},
        {"missing", [] {}},
        {"a link in its place", [&] { fs::create_symlink(elsewhere, Native(kDownloadFile)); }},
        // The maker's own signature, but not for the release offered (0.2): an older one served in its
        // place, a newer one, or the offered one once it is no longer newer than what is installed.
        {"an older signed release",
         [&] { WriteAll(Native(kDownloadFile), updatertest::SignedStandInPackage(maker_, "0.1")); }},
        {"a newer signed release",
         [&] { WriteAll(Native(kDownloadFile), updatertest::SignedStandInPackage(maker_, "0.3")); }},
        {"the offered release, no longer newer",
         [&] {
             WriteAll(Native(kDownloadFile), good);
             // Set after Start, so the offered 0.2 was chosen for download but is no longer newer
             // at completion.
             U().gUpdaterLocalVersion = "0.2";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        updatertest::StandInProcess player(folder_.Path(), playerName_);
        Start();
        OnTotalLengthKnown(1000);
        c.arrange();
        OnDownloadComplete();
        EXPECT_FALSE(fs::exists(fs::symlink_status(Native(kPackageFile))));
        EXPECT_EQ(Caption("实时信息标签"), kPackageRefusedText);
        EXPECT_EQ(Updater().Get<kit::Timer>("时钟1").Period(), 0);
        EXPECT_TRUE(Shown("按钮EX1"));
        EXPECT_EQ(Caption("按钮EX1"), "退出");
        EXPECT_TRUE(UpdaterWindowStands());
        EXPECT_TRUE(responder_->exits.empty());
        // Waits 100 ms so a package started by mistake has time to write the marker.
        usleep(100000);
        EXPECT_FALSE(fs::exists(marker_));
        EXPECT_TRUE(player.Alive());
        ReleaseUpdaterGlobals();
    }
    // The file behind the link was neither cut nor made runnable.
    EXPECT_EQ(ReadAll(elsewhere), good);
    EXPECT_EQ(fs::status(elsewhere).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(CompletionTest, AWindowClosedDuringTheWaitStartsNothing) {
    updatertest::StandInProcess player(folder_.Path(), playerName_);
    WriteAll(Native(kDownloadFile), updatertest::SignedStandInPackage(maker_));
    // The sleeper replaces the wait before the start; closing the window inside it must cancel the
    // start while the exit code 0 is still recorded.
    kit::testing::SetSleeper([](int) { Updater().Window().RequestClose(); });
    OnDownloadComplete();
    EXPECT_EQ(responder_->exits, (std::vector<int>{0}));
    usleep(100000);
    EXPECT_FALSE(fs::exists(marker_));
    EXPECT_TRUE(player.Alive());
    // The downloaded file stays, since no verification or rename took place.
    EXPECT_TRUE(fs::exists(Native(kDownloadFile)));
}

TEST(ProcessRules, OnlyPositiveIdsOfTheUsersOwnProcessesAreEverEnded) {
    // Ids 0 and -1 are refused: with kill, 0 signals the caller's whole process group and -1 every
    // process the caller may signal.
    EXPECT_FALSE(TerminateProcessById(0, true));
    EXPECT_FALSE(TerminateProcessById(-1, true));
    EXPECT_EQ(GetOwnProcessId(), getpid());
    testsupport::TempFolder folder;
    const std::string name = updatertest::UniqueName("SonaroCase");
    fs::create_directory(folder.Path() / "a");
    fs::create_directory(folder.Path() / "b");
    // Two processes share one name in different folders, plus a third whose name differs only in
    // letter case.
    updatertest::StandInProcess first(folder.Path() / "a", name);
    updatertest::StandInProcess second(folder.Path() / "b", name);
    updatertest::StandInProcess upper(folder.Path(), name + "UP");
    // Letter case is ignored unless asked for; the first of two is found.
    std::string shouted = name + "up";
    EXPECT_EQ(FindProcessIdByName(shouted), upper.Pid());
    EXPECT_EQ(FindProcessIdByName(shouted, true), 0);
    // Of two processes with the same name, the lower process id is returned.
    EXPECT_EQ(FindProcessIdByName(name), std::min(first.Pid(), second.Pid()));
    EXPECT_EQ(FindProcessIdByName(updatertest::UniqueName("Nobody")), 0);
    // Ends the lower-id process; the other must still be found afterwards.
    ASSERT_TRUE(TerminateProcessById(FindProcessIdByName(name), true));
    pid_t survivor = first.Pid() < second.Pid() ? second.Pid() : first.Pid();
    EXPECT_TRUE(first.Pid() < second.Pid() ? first.WaitEnded() : second.WaitEnded());
    EXPECT_EQ(FindProcessIdByName(name), survivor);
}

}  // namespace
