/*
 * Drives the player's start-up and checks what each of its steps leaves behind. StartWithSplash
 * loads a splash whose listener records every progress text, puts a MainWindow into G(), and runs
 * that window's Load. The tests then read the window's controls, the configuration file, the data
 * folders, the skin pictures, the timers, the tooltip settings and the tray icon. One test reads
 * them inside the listener instead, to pin which step ran between which two progress lines. Others
 * hold the instance lock file, or put a link or a folder at its path, to see a start stop before
 * it writes anything; the responder records message boxes and exits.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>

#include "platform/kit/tooltip.h"
#include "platform/profile/profile.h"
#include "player/main_window/main_window.h"
#include "player/main_window/startup.h"
#include "player/program_entry.h"
#include "player/splash_window/splash_window.h"
#include "tests/player/player_fixture.h"

namespace {

// What the main window holds at one progress write.
struct State {
    // Whether the 头像 folder under \Sound\音乐\tmp exists yet, which shows that the data folders were
    // made.
    bool folders;
    std::string version;
    // Column count of the search result list: 0 as the form leaves it, 6 once its columns are set
    // up.
    int columns;
    bool playPicture;
    bool tabIcon;
    // The window height, 610 from the form until decoration sets it to 577.
    int height;
    int volume;
    bool resultsShown;
    // The period of 时钟_歌词, 0 until the start-up sets it to 10000.
    int lyricsTimer;
    bool tray;
    // Member-wise comparison lets EXPECT_EQ compare whole vectors of snapshots.
    bool operator==(const State&) const = default;
};

// Googletest finds this overload by argument-dependent lookup, so a failing comparison prints
// named fields and not raw bytes.
void PrintTo(const State& s, std::ostream* os) {
    *os << "{folders " << s.folders << ", version " << s.version << ", columns " << s.columns << ", play "
        << s.playPicture << ", tab " << s.tabIcon << ", height " << s.height << ", volume " << s.volume
        << ", results " << s.resultsShown << ", timer " << s.lyricsTimer << ", tray " << s.tray << "}";
}

class StartupTest : public playertest::PlayerTest {
  protected:
    // Loads the main window the way the start-up does, with a splash whose label writes are recorded.
    bool StartWithSplash() {
        // The listener is attached before the splash's Load, so none of the progress writes is
        // missed.
        G().gSplashWindow = std::make_unique<SplashWindow>();
        G().gSplashWindow->SetProgressListener(
            [this](const std::string& text) { progress_.push_back(text); });
        G().gSplashWindow->Load();
        // Placed in G() before its Load runs, so code inside Load that reaches the window through
        // G() finds it.
        G().gMainWindow = std::make_unique<MainWindow>();
        // The second-instance tests ignore this result: the exit is only recorded by the
        // responder, and control comes back to the test.
        return G().gMainWindow->Load();
    }

    std::string ConfigValue(const char* section, const char* key) {
        return profile::GetPrivateProfileStringA(section, key, "<none>", kConfigFile);
    }

    // Every progress text in the order it was written, with repeats kept.
    std::vector<std::string> progress_;
};

TEST_F(StartupTest, ProgressLinesGrowInOrderAndEndInTheWelcome) {
    ASSERT_TRUE(StartWithSplash());
    const std::string l1 = "程序正在进行初始化配置......";
    // Each line is the previous text plus "\r\n" and the next step, so the label's text grows; l3
    // adds two steps at once.
    const std::string l2 = l1 + "\r\n开始创建必要组件......";
    const std::string l3 = l2 + "\r\n创建目录......\r\n正在部署软件图标中......";
    const std::string l4 = l3 + "\r\n正在部署软件组件......";
    const std::string l5 = l4 + "\r\n获取音频设备及声卡信息......";
    const std::string l6 = l5 + "\r\n正在检测配置文件......";
    const std::string l7 = l6 + "\r\n正在创建音效功能区......";
    const std::string l8 = l7 + "\r\n正在部署网络音乐搜索试听及下载功能";
    const std::string l9 = l8 + "\r\n载入列表数据......";
    const std::string welcome = "欢迎使用Sonaro\r\n\r\nQuorvel " + std::string("https://sonaro.example.org");
    // l3 appears twice because two writes carry the same text; the welcome replaces the
    // accumulated lines instead of extending them.
    EXPECT_EQ(progress_, (std::vector<std::string>{l1, l2, l3, l3, l4, l5, l6, l7, l8, l9, welcome}));
    EXPECT_EQ(G().gSplashWindow->Get<kit::Label>("标签EX1").Caption(), welcome);
}

// What the window holds at each progress write shows which steps ran before it and which after.
TEST_F(StartupTest, EachStepRunsBetweenItsProgressLines) {
    // \Sound exists up front, because without it the start-up makes no folders under it.
    std::filesystem::create_directories(files::ToNativePath("\\Sound"));
    // A saved volume of 37, so the settings step moves the slider visibly away from 0.
    PutFile(kConfigFile, "[Sonaro音量]\r\n当前使用音量=37\r\n");
    // One picture for each step under watch: 播放白 for the transport buttons, 音乐黑 for a tab icon,
    // 256.ico for the tray.
    PutSkinPicture("播放白.png", 0x112233);
    PutSkinPicture("音乐黑.png", 0x223344);
    PutSkinPicture("启动图片\\logo\\256.ico", 0x334455);
    std::vector<State> seen;
    G().gSplashWindow = std::make_unique<SplashWindow>();
    // Takes a snapshot at every write, so a change shows up at the first write after the step that
    // caused it.
    G().gSplashWindow->SetProgressListener([&](const std::string&) {
        MainWindow& main = Main();
        seen.push_back({files::FolderExists("\\Sound\\音乐\\tmp\\头像"), ConfigValue("程序版本", "当前版本"),
                        main.Get<kit::MultiColumnList>("超级列表框_搜索结果").ColumnCount(),
                        main.Get<kit::SuperButton>("超级按钮_播放").HasPicture(),
                        main.Get<kit::SuperButton>("超级按钮_音乐").HasPicture(), main.Window().Height(),
                        main.Get<kit::Slider>("滑块条_音量").Position(),
                        main.Get<kit::MultiColumnList>("超级列表框_搜索结果").Visible(),
                        main.Get<kit::Timer>("时钟_歌词").Period(), main.Window().HasTrayIcon()});
    });
    G().gSplashWindow->Load();
    G().gMainWindow = std::make_unique<MainWindow>();
    ASSERT_TRUE(G().gMainWindow->Load());

    // The form's own state: height 610, results visible, no pictures, no timer, no tray icon.
    const State none{false, "<none>", 0, false, false, 610, 0, true, 0, false};
    State folders = none;  // lines 1 to 3, second time: folders, version key and columns stand
    folders.folders = true;
    folders.version = "0.1";
    folders.columns = 6;
    State transport = folders;  // line 4: the transport pictures, not yet the tab icons
    transport.playPicture = true;
    State decorated = transport;  // line 5: tab icons and the window height
    decorated.tabIcon = true;
    decorated.height = 577;
    State settings = decorated;  // line 7: the saved settings applied
    settings.volume = 37;
    State board = settings;  // line 8: the effect board took the right panel
    board.resultsShown = false;
    State welcome = board;  // the welcome text: the lyrics timer runs, the tray icon is still to come
    welcome.lyricsTimer = 10000;
    // Eleven snapshots against the eleven progress writes: the folders first show at the second
    // l3, and the pairs decorated, decorated and board, board mean that no watched value changes
    // between those writes.
    EXPECT_EQ(seen, (std::vector<State>{none, none, none, folders, transport, decorated, decorated, settings,
                                        board, board, welcome}));
    // The tray icon comes after the last write, so only this check after Load can see it.
    EXPECT_TRUE(Main().Window().HasTrayIcon());
}

TEST_F(StartupTest, RunStartupShowsTheMainWindowAndDestroysTheSplash) {
    RunStartup();
    ASSERT_NE(G().gMainWindow, nullptr);
    ASSERT_NE(G().gSplashWindow, nullptr);
    EXPECT_TRUE(G().gMainWindow->Window().Visible());
    // Destroyed and hidden, yet its label still gives back the welcome text below.
    EXPECT_TRUE(G().gSplashWindow->Window().Destroyed());
    EXPECT_FALSE(G().gSplashWindow->Window().Visible());
    EXPECT_EQ(G().gMainWindow->Window().Height(), 577);
    EXPECT_EQ(G().gMainWindow->Window().Width(), 963);
    EXPECT_EQ(G().gSplashWindow->Get<kit::Label>("标签EX1").Caption(), WelcomeText());
    // A normal start shows no message box and asks for no exit.
    EXPECT_TRUE(responder_->messageBoxes.empty());
    EXPECT_TRUE(responder_->exits.empty());
}

TEST_F(StartupTest, FoldersAndTheVersionKeyAreWrittenAtEveryStart) {
    // A data folder made beforehand and an older version key, so the start-up must cope with both.
    std::filesystem::create_directories(files::ToNativePath("\\Sound\\热门音效"));
    PutFile(kConfigFile, "[程序版本]\r\n当前版本=9.9\r\n[其他]\r\n键=值\r\n");
    ASSERT_TRUE(StartWithSplash());
    for (const char* folder : kDataFolders) {
        EXPECT_TRUE(files::FolderExists(folder)) << folder;
    }
    // The version is overwritten to 0.1 while the other section survives, so the write touches
    // that one key only.
    EXPECT_EQ(ConfigValue("程序版本", "当前版本"), "0.1");
    EXPECT_EQ(ConfigValue("其他", "键"), "值");
    // The skin folder itself comes with the program and is not made.
    EXPECT_FALSE(files::FolderExists("\\configuration file\\Program skin\\ico\\Sonaro"));
}

TEST_F(StartupTest, WithoutTheSoundFolderOnlyTheConfigurationFoldersAppear) {
    ASSERT_TRUE(StartWithSplash());
    // Without \Sound the start-up makes nothing under it, while the configuration folders are
    // still made.
    EXPECT_FALSE(files::FolderExists("\\Sound"));
    EXPECT_FALSE(files::FolderExists("\\Sound\\音乐"));
    EXPECT_TRUE(files::FolderExists("\\configuration file\\Program skin\\ico"));
    // A fresh folder gets its configuration file with the version key.
    EXPECT_EQ(ConfigValue("程序版本", "当前版本"), "0.1");
}

TEST_F(StartupTest, ButtonsGetTheirPicturesWithoutCaptions) {
    const struct {
        const char* button;
        const char* file;
    } transport[] = {
        {"超级按钮_歌词", "词禁白.png"},         {"超级按钮_播放", "播放白.png"},
        {"超级按钮_下一曲", "下一曲白.png"},     {"超级按钮_上一曲", "上一曲白.png"},
        {"超级按钮_搜索", "搜索.png"},           {"超级按钮_音量", "音量白.png"},
        {"超级按钮_播放模式", "列表循环白.png"}, {"超级按钮_下载", "下载白.png"},
        {"超级按钮_喜欢", "喜欢白.png"},
    };
    const struct {
        const char* button;
        const char* file;
    } tabs[] = {{"超级按钮_音乐", "音乐黑.png"},
                {"超级按钮_音效", "音效黑.png"},
                {"超级按钮_播放列表", "列表黑.png"},
                {"超级按钮_下载列表", "下载黑.png"},
                {"超级按钮_完整歌词", "歌词黑.png"}};
    std::map<std::string, std::string> bytes;
    // Each file gets its own colour (0x112131 first, then 0x010101 more per file), so the bytes
    // identify which file a button took.
    std::uint32_t colour = 0x102030;
    for (const auto& t : transport) {
        // The map keeps the bytes PutSkinPicture returned, keyed by file name, for the comparisons
        // below.
        bytes[t.file] = PutSkinPicture(t.file, colour += 0x010101);
    }
    for (const auto& t : tabs) {
        bytes[t.file] = PutSkinPicture(t.file, colour += 0x010101);
    }
    // The light and dark variants differ, so the check sees which one was taken.
    PutSkinPicture("播放黑.png", 0xABCDEF);
    const std::string avatar = PutSkinPicture("启动图片\\logo\\256.png", 0x445566);

    ASSERT_TRUE(StartWithSplash());
    for (const auto& t : transport) {
        SCOPED_TRACE(t.button);
        kit::SuperButton& button = Main().Get<kit::SuperButton>(t.button);
        EXPECT_EQ(button.Picture(), bytes[t.file]);
        EXPECT_TRUE(button.HasPicture());
        EXPECT_EQ(button.Caption(), "");
        // Transport buttons show their picture without the icon switch, while the tab buttons
        // below use it at 23 by 23.
        EXPECT_FALSE(button.IconSwitch());
    }
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.button);
        kit::SuperButton& button = Main().Get<kit::SuperButton>(t.button);
        EXPECT_EQ(button.Picture(), bytes[t.file]);
        EXPECT_EQ(button.Caption(), "");
        EXPECT_TRUE(button.IconSwitch());
        EXPECT_EQ(button.IconSize(), (kit::Size{23, 23}));
    }
    EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), avatar);
    // Buttons the start-up does not touch keep their captions.
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_停止").Caption(), "停止音效");
}

TEST_F(StartupTest, MissingPictureFilesLeaveControlsWithoutPictures) {
    // Only 播放白.png exists, so the play button is the one control with a picture.
    PutSkinPicture("播放白.png", 0x00FF00);
    ASSERT_TRUE(StartWithSplash());
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_播放").HasPicture());
    for (const char* name : {"超级按钮_歌词", "超级按钮_下一曲", "超级按钮_音乐"}) {
        kit::SuperButton& button = Main().Get<kit::SuperButton>(name);
        EXPECT_FALSE(button.HasPicture()) << name;
        EXPECT_EQ(button.Picture(), "") << name;
        // The caption is cleared even when the picture is missing.
        EXPECT_EQ(button.Caption(), "") << name;
    }
    EXPECT_FALSE(Main().Get<kit::PictureBox>("图片框_歌手头像").HasPicture());
    // The tray icon needs 256.ico, which is absent, and the missing files bring no message box.
    EXPECT_FALSE(Main().Window().HasTrayIcon());
    EXPECT_TRUE(responder_->messageBoxes.empty());
}

TEST_F(StartupTest, ResultColumnsTemplatesTimerTooltipAndTray) {
    const std::string icon = PutSkinPicture("启动图片\\logo\\256.ico", 0x3366FF);
    ASSERT_TRUE(StartWithSplash());
    kit::MultiColumnList& results = Main().Get<kit::MultiColumnList>("超级列表框_搜索结果");
    using CK = kit::MultiColumnList::ColumnKind;
    const struct {
        const char* title;
        int width;
        CK kind;
    } columns[] = {{"歌手名", 180, CK::Text}, {"", 10, CK::Text},        {"歌曲名", 380, CK::Text},
                   {"操作", 32, CK::Picture}, {"添加", 32, CK::Picture}, {"下载", 32, CK::Picture}};
    ASSERT_EQ(results.ColumnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // Columns are numbered from 1, hence i + 1.
        EXPECT_EQ(results.ColumnTitle(i + 1), columns[i].title);
        EXPECT_EQ(results.ColumnWidth(i + 1), columns[i].width);
        EXPECT_EQ(results.GetColumnKind(i + 1), columns[i].kind);
    }
    kit::IconList& songs = Main().Get<kit::IconList>("图标列表框_歌曲列表");
    ASSERT_EQ(songs.ElementTemplateCount(), 2);
    int l, t, w, h;
    songs.ElementTemplateRect(1, l, t, w, h);
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{10, 8, 20, 20}));
    EXPECT_EQ(songs.ElementTemplateKind(1), kit::IconList::ElementKind::Picture);
    // The name takes the rest of the row.
    songs.ElementTemplateRect(2, l, t, w, h);
    // Asserted first so the expected width below is computed from a row wide enough to hold it.
    ASSERT_GT(songs.ItemSize().width, 32 + 150);
    // The name element starts at x 32 and takes the row's remaining width: item width minus 32.
    EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{32, 0, songs.ItemSize().width - 32, 32}));

    EXPECT_EQ(Main().Get<kit::Timer>("时钟_歌词").Period(), 10000);
    // A period of 0: the progress timer is not running after the start-up.
    EXPECT_EQ(Main().Get<kit::Timer>("时钟_播放进度").Period(), 0);
    const kit::TooltipSettings& tip = kit::CurrentTooltipSettings();
    EXPECT_EQ(tip.delayMs, 500);
    EXPECT_EQ(tip.durationMs, 10000);
    EXPECT_EQ(tip.offsetX, -31);
    EXPECT_EQ(tip.offsetY, -31);
    EXPECT_EQ(G().gResultImages.Width(), 32);
    EXPECT_EQ(G().gListImages.Width(), 16);
    EXPECT_EQ(Main().Window().MousePointer(), kit::Pointer::Arrow);
    EXPECT_EQ(Main().Window().TrayIcon(), icon);
    EXPECT_EQ(Main().Window().TrayTip(), "Sonaro");
}

TEST_F(StartupTest, TheMarkerIsHeldWhileThePlayerRuns) {
    ASSERT_TRUE(StartWithSplash());
    // The lock sits in the runtime folder; a non-blocking exclusive flock on the same file must
    // fail while the player holds it.
    const std::string lock = process::InstanceLockPath();
    EXPECT_EQ(lock, (runtime_ / "sonaro.lock").string());
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

TEST_F(StartupTest, ASecondInstanceSaysSoAndEndsBeforeWritingAnything) {
    const std::string lock = process::InstanceLockPath();
    // The test takes the lock first, so the start finds another holder.
    const int first = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(first, 0);
    ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
    // A known screen size so the centred position can be worked out exactly.
    kit::testing::SetScreenSize(kit::Size{1963, 1010});

    StartWithSplash();

    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示您");
    EXPECT_EQ(responder_->messageBoxes[0].text, "程序已经运行");
    EXPECT_TRUE(responder_->messageBoxes[0].buttons.empty());
    EXPECT_EQ(responder_->messageBoxes[0].timeoutMs, 0);
    EXPECT_EQ(responder_->exits, std::vector<int>{0});
    // Nothing after the guard ran.
    EXPECT_TRUE(progress_.empty());
    EXPECT_FALSE(files::FolderExists("\\configuration file"));
    EXPECT_FALSE(files::FileExists(kConfigFile));
    // No columns: the start ended before the result list was set up.
    EXPECT_EQ(Main().Get<kit::MultiColumnList>("超级列表框_搜索结果").ColumnCount(), 0);
    // Its own window was brought up centred before the end.
    kit::Window& window = Main().Window();
    EXPECT_TRUE(window.Visible());
    EXPECT_TRUE(window.TopMost());
    // Centred on the form's size, since the decoration never ran: (1963 - 963) / 2 = 500 and (1010
    // - 610) / 2 = 200.
    EXPECT_EQ(window.Left(), (1963 - 963) / 2);
    EXPECT_EQ(window.Top(), (1010 - 610) / 2);
    // Closing the descriptor releases the test's lock.
    close(first);
}

// A marker path taken by something that is not the user's regular file: the start neither runs beside a
// possible first instance nor claims one runs; it says which file is in the way and ends with 1.
TEST_F(StartupTest, AMarkerThatCannotBeUsedIsNamedAndTheStartEnds) {
    const std::string lock = process::InstanceLockPath();
    ASSERT_EQ(lock, (runtime_ / "sonaro.lock").string());
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "dangling link" : "folder");
        // Each round clears the previous kind's entry, then the records, then resets the globals,
        // so the two cases do not see each other's leftovers.
        std::filesystem::remove_all(lock);
        if (kind == 0) {
            // A link whose target does not exist.
            std::filesystem::create_symlink(runtime_ / "gone", lock);
        } else {
            std::filesystem::create_directory(lock);
        }
        responder_->messageBoxes.clear();
        responder_->exits.clear();
        progress_.clear();
        ReleaseGlobals();
        InitGlobals();
        StartWithSplash();
        ASSERT_EQ(responder_->messageBoxes.size(), 1u);
        EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示您");
        // The message names the lock path itself and the exit code is 1, not the 0 of a second
        // instance.
        EXPECT_EQ(responder_->messageBoxes[0].text, "运行标记文件无法使用：" + lock);
        EXPECT_EQ(responder_->exits, std::vector<int>{1});
        EXPECT_TRUE(progress_.empty());
        EXPECT_FALSE(files::FolderExists("\\configuration file"));
        // The start did not create the dangling link's target.
        EXPECT_FALSE(std::filesystem::exists(runtime_ / "gone"));
    }
}

TEST_F(StartupTest, ClosingTheWindowEndsTheProgramWithZero) {
    RunStartup();
    // A close request is granted and records an exit with code 0.
    EXPECT_TRUE(Main().Window().RequestClose());
    EXPECT_EQ(responder_->exits, std::vector<int>{0});
}

}  // namespace
