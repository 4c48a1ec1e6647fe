// The settings window on the real main window, driven by real mouse and key events: the form, the tabs, the
// general choices written at the click and read at the next opening, the folders and the device written only
// by "应用", the cache size, the update tab and the updater's start through the program-start seam.
#include "player/settings_window/settings_window.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/codepage/codepage.h"
#include "platform/kit/internal/widgets.h"
#include "player/main_window/saved_settings.h"
#include "services/config/configuration.h"
#include "tests/player/form_rows.h"
#include "tests/player/qt_input.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/fake_server.h"
#include "tests/support/window_wait.h"

namespace {

namespace fs = std::filesystem;
using playertest::Click;
using playertest::Key;

// The five tab buttons, from left to right. Index i pairs with kTabGroups[i]; for example, index 4
// is the audio tab, which holds the device list.
const char* const kTabButtons[] = {"按钮_常规设置", "按钮_目录设置", "按钮_热键设置", "按钮_软件更新",
                                   "按钮_音频设置"};
// Kept in the same order as kTabButtons. VisibleGroups walks this array, so its result lists names
// in this order.
const char* const kTabGroups[] = {"分组框_常规设置", "分组框_目录设置", "分组框_热键设置", "分组框_软件更新",
                                  "分组框_音频设置"};

// Each test starts with the player running, so the settings window opens over the real main
// window. The window lives in G().gSettingsWindow: OpenWindow replaces it and CloseWindow drops
// it. A test closes before reopening so that each opening reads only what the configuration file
// holds.
class SettingsWindowTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        StartPlayer();
    }
    // Any window already held is replaced and then loaded. A failed Load aborts the test, so later
    // Get calls never reach an unloaded form.
    void OpenWindow() {
        G().gSettingsWindow = std::make_unique<SettingsWindow>();
        ASSERT_TRUE(G().gSettingsWindow->Load());
    }
    // Resetting the pointer destroys the object. Tests also do this after the frame's button has
    // destroyed the kit window, so the next OpenWindow starts fresh.
    void CloseWindow() { G().gSettingsWindow.reset(); }
    template <class T>
    T& Get(const char* name) {
        // Looks a control up by its form name in the settings window held by G(). The window must
        // be open first, or this has nothing to read from.
        return Settings().Get<T>(name);
    }
    // The full GBK path of a file under the program folder ("/tmp/.../Sound/音乐/歌曲").
    std::string FullGbkPath(const char* relative) {
        // Only the folder part goes through Utf8ToGbk. The relative part is appended as given, so
        // "Sound/音乐/歌曲" keeps the bytes it has in this source.
        return codepage::Utf8ToGbk(folder_.Path().string()) + "/" + relative;
    }
    // The groups shown, by their names.
    std::vector<std::string> VisibleGroups() {
        // Checks every tab group and keeps the visible ones. A correct tab switch leaves exactly
        // one name here.
        std::vector<std::string> shown;
        for (const char* group : kTabGroups) {
            if (Get<kit::GroupBox>(group).Visible()) {
                shown.push_back(group);
            }
        }
        return shown;
    }
};

TEST_F(SettingsWindowTest, FormPlacesEveryControl) {
    using kit::Kind;
    const std::string ruler = "  " + std::string(55, '-');
    // Each row gives a control's name, kind, containing group ("" for the window itself), four
    // place numbers and caption, as the unopened form holds them. ExpectFormPlaces checks them
    // against the window.
    const playertest::FormRow rows[] = {
        {"窗口EX1", Kind::SkinControl, "", 0, 0, 48, 48, ""},
        {"分组框_常规设置", Kind::GroupBox, "", 120, 408, 136, 48, ""},
        {"选择框EX1", Kind::CheckBox, "分组框_常规设置", 48, 96, 152, 40, "播放助手问候音"},
        {"选择框EX2", Kind::CheckBox, "分组框_常规设置", 232, 96, 152, 40, "不要播放助手问候音"},
        {"单选框_不退出", Kind::RadioButton, "分组框_常规设置", 44, 190, 256, 40,
         "最小化到系统托盘，不退出程序"},
        {"单选框_退出", Kind::RadioButton, "分组框_常规设置", 44, 242, 256, 40, "退出程序"},
        {"分组框_目录设置", Kind::GroupBox, "", 464, 184, 120, 115, ""},
        {"标签EX1", Kind::Label, "分组框_目录设置", 44, 46, 66, 30, "下载目录："},
        {"编辑框_下载目录", Kind::EditBox, "分组框_目录设置", 116, 46, 300, 30, ""},
        {"按钮EX1", Kind::Button, "分组框_目录设置", 424, 46, 78, 30, "更改目录"},
        {"标签EX2", Kind::Label, "分组框_目录设置", 44, 93, 66, 30, "缓存目录："},
        {"编辑框_缓存目录", Kind::EditBox, "分组框_目录设置", 116, 93, 300, 30, ""},
        {"按钮EX2", Kind::Button, "分组框_目录设置", 424, 93, 78, 30, "更改目录"},
        {"标签EX7", Kind::Label, "分组框_目录设置", 44, 137, 66, 30, "缓存大小："},
        {"编辑框_缓存大小", Kind::EditBox, "分组框_目录设置", 116, 137, 300, 30, ""},
        {"按钮EX8", Kind::Button, "分组框_目录设置", 424, 137, 78, 30, "手动清理"},
        {"分组框_热键设置", Kind::GroupBox, "", 24, 80, 448, 320, ""},
        {"标签EX10", Kind::Label, "分组框_热键设置", 96, 112, 312, 80, "内测中 暂不开放此功能"},
        {"分组框_软件更新", Kind::GroupBox, "", 504, 320, 48, 96, ""},
        {"标签EX3", Kind::Label, "分组框_软件更新", 56, 40, 416, 112, "软件更新"},
        {"标签EX4", Kind::Label, "分组框_软件更新", 61, 208, 155, 32, "当前版本："},
        {"标签EX5", Kind::Label, "分组框_软件更新", 61, 248, 203, 32, "服务器版本："},
        {"按钮EX3", Kind::Button, "分组框_软件更新", 380, 296, 124, 32, "手动检查更新"},
        {"分组框_音频设置", Kind::GroupBox, "", 472, 72, 192, 160, ""},
        {"标签EX6", Kind::Label, "分组框_音频设置", 44, 46, 66, 30, "音频输出："},
        {"组合框_播放通道", Kind::ComboBox, "分组框_音频设置", 144, 46, 300, 30, ""},
        {"按钮EX5", Kind::Button, "", 344, 432, 112, 32, "恢复默认设置"},
        {"按钮EX7", Kind::Button, "", 466, 432, 78, 32, "应用"},
    };
    // The form itself, before the opening moves the groups and the tab buttons.
    SettingsWindow window;
    // The window is built but not loaded, so these are the form's own size and place. The groups
    // and tab buttons have not been moved yet.
    EXPECT_EQ(window.Window().Width(), 554);
    EXPECT_EQ(window.Window().Height(), 469);
    EXPECT_EQ(window.Window().Left(), 50);
    EXPECT_EQ(window.Window().Top(), 50);
    EXPECT_EQ(window.Window().Title(), "");
    ASSERT_NO_FATAL_FAILURE(playertest::ExpectFormPlaces(window.Window(), rows));
    // On the unopened form the tabs are 108 wide, side by side from x=0. After opening they are
    // 110 wide (see the next test), so five of them take 550 of the 554 pixels.
    for (int i = 0; i < 5; ++i) {
        kit::Control* tab = window.Window().Find(kTabButtons[i]);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetKind(), Kind::Button);
        EXPECT_EQ(tab->Left(), 108 * i);
        EXPECT_EQ(tab->Top(), 30);
        EXPECT_EQ(tab->Width(), 108);
        EXPECT_EQ(tab->Height(), 38);
    }
    // Both section labels end with the ruler built above: two spaces and 55 dashes.
    EXPECT_EQ(window.Window().Find("标签EX8")->Caption(), "启动和关闭时" + ruler);
    EXPECT_EQ(window.Window().Find("标签EX9")->Caption(), "关闭主面板时时" + ruler);
    // This edit box is not among the rows because only a prefix of its caption is checked.
    // rfind(text, 0) matches only at position 0.
    kit::Control* advice = window.Window().Find("编辑框EX5");
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->Container(), "分组框_音频设置");
    EXPECT_EQ(advice->Left(), 9);
    EXPECT_EQ(advice->Width(), 534);
    EXPECT_EQ(advice->Height(), 264);
    EXPECT_EQ(advice->Caption().rfind("*此项设置很关键 必读  新设置的参数会在重新播放时生效", 0), 0u);
    EXPECT_NE(advice->Caption().find("Quorvel"), std::string::npos);
    // The frame carries one caption button. In later tests ClickCaptionButton(..., 1) presses it,
    // and the window is then destroyed.
    EXPECT_EQ(window.Window().Skin().CaptionButtonCount(), 1);
}

TEST_F(SettingsWindowTest, FreshConfigurationOpensWithTheFormsChoicesAndTheFirstDevice) {
    OpenWindow();
    // On opening, the window is set top-most over the main window.
    EXPECT_TRUE(Settings().Window().TopMost());
    // With nothing stored, all four choice boxes start clear. Neither radio button is ticked,
    // although they form a pair.
    for (const char* pair : {"单选框_不退出", "单选框_退出"}) {
        EXPECT_FALSE(Get<kit::RadioButton>(pair).Checked()) << pair;
    }
    for (const char* pair : {"选择框EX1", "选择框EX2"}) {
        EXPECT_FALSE(Get<kit::CheckBox>(pair).Checked()) << pair;
    }
    // The list shows the same three devices the main window's start-up listed. Here each item's
    // value equals its number (item 2 → 2), and with no stored channel the first device is
    // selected.
    kit::ComboBox& devices = Get<kit::ComboBox>("组合框_播放通道");
    ASSERT_EQ(devices.ItemCount(), 3);
    EXPECT_EQ(devices.ItemText(2), "Headphones");
    EXPECT_EQ(devices.ItemValue(2), 2);
    EXPECT_EQ(devices.Selection(), 1);
    // Nothing is stored, so both folder fields are derived from the program folder.
    EXPECT_EQ(Get<kit::EditBox>("编辑框_下载目录").Caption(), FullGbkPath("Sound/音乐/歌曲"));
    EXPECT_EQ(Get<kit::EditBox>("编辑框_缓存目录").Caption(), FullGbkPath("Sound/音乐/tmp"));
    // The general tab, filling the window below the tab buttons, which share the width in fifths.
    EXPECT_EQ(VisibleGroups(), std::vector<std::string>{"分组框_常规设置"});
    // The group spans the full 554-pixel width. It starts at y=68, where the form's tab buttons
    // end (top 30 + height 38), and is 335 high.
    kit::GroupBox& general = Get<kit::GroupBox>("分组框_常规设置");
    EXPECT_EQ((std::vector<int>{general.Left(), general.Top(), general.Width(), general.Height()}),
              (std::vector<int>{0, 68, 554, 335}));
    for (int i = 0; i < 5; ++i) {
        kit::Button& tab = Get<kit::Button>(kTabButtons[i]);
        EXPECT_EQ(tab.Left(), 110 * i) << kTabButtons[i];
        EXPECT_EQ(tab.Width(), 110) << kTabButtons[i];
        // Only the first tab, the general one, is selected after opening.
        EXPECT_EQ(tab.Selected(), i == 0) << kTabButtons[i];
    }
    // The opening wrote nothing.
    EXPECT_EQ(Stored("关闭主面板时", "是否退出程序"), "<none>");
    EXPECT_EQ(Stored("音频输出", "当前使用通道"), "<none>");
}

TEST_F(SettingsWindowTest, EachTabButtonShowsItsGroupOnly) {
    OpenWindow();
    // The tabs are visited out of order, and tab 4 twice. A result that depended on the previous
    // tab would show up here.
    for (int shown : {3, 1, 4, 2, 0, 4}) {
        Click(Get<kit::Button>(kTabButtons[shown]));
        EXPECT_EQ(VisibleGroups(), std::vector<std::string>{kTabGroups[shown]}) << kTabButtons[shown];
        kit::GroupBox& group = Get<kit::GroupBox>(kTabGroups[shown]);
        EXPECT_EQ((std::vector<int>{group.Left(), group.Top(), group.Width(), group.Height()}),
                  (std::vector<int>{0, 68, 554, 335}));
        for (int i = 0; i < 5; ++i) {
            // After each click exactly one tab button is selected: the one just clicked.
            EXPECT_EQ(Get<kit::Button>(kTabButtons[i]).Selected(), i == shown) << kTabButtons[i];
        }
    }
    // Clicking the tab that is shown keeps it selected.
    Click(Get<kit::Button>(kTabButtons[4]));
    // Clicking the tab already shown does not clear its selection.
    EXPECT_TRUE(Get<kit::Button>(kTabButtons[4]).Selected());
    EXPECT_EQ(Get<kit::Label>("标签EX10").Caption(), "内测中 暂不开放此功能");
}

TEST_F(SettingsWindowTest, GeneralChoicesAreStoredAtTheClickAndShownAtTheNextOpening) {
    struct Step {
        const char* control;
        const char* section;
        const char* key;
        const char* stored;
        // The ticks expected after the click: the two radio buttons, then the two check boxes.
        bool keepRunning, exitOnClose, greetingOn, greetingOff;
    };
    // Trace of the steps: clicking 选择框EX1 stores "是" and ticks it. Clicking 选择框EX2 then stores
    // "否", ticks EX2 and clears EX1. The check boxes therefore act as a pair of their own, and
    // clicking them never changes the radio pair.
    const Step steps[] = {
        {"单选框_不退出", "关闭主面板时", "是否退出程序", "不退出", true, false, false, false},
        {"单选框_退出", "关闭主面板时", "是否退出程序", "退出", false, true, false, false},
        {"选择框EX1", "助手问候音", "是否播放", "是", false, true, true, false},
        // The ticked box clicked again stays ticked: the pair never shows what is not stored.
        {"选择框EX1", "助手问候音", "是否播放", "是", false, true, true, false},
        {"选择框EX2", "助手问候音", "是否播放", "否", false, true, false, true},
        {"单选框_不退出", "关闭主面板时", "是否退出程序", "不退出", true, false, false, true},
        {"选择框EX2", "助手问候音", "是否播放", "否", true, false, false, true},
    };
    OpenWindow();
    for (const Step& step : steps) {
        // Click goes through Qt to the box's left part. The stored value therefore comes from the
        // control's own toggle handling, as it would for a user.
        Click(Get<kit::Control>(step.control));
        EXPECT_EQ(Stored(step.section, step.key), step.stored) << step.control;
        EXPECT_EQ(Get<kit::RadioButton>("单选框_不退出").Checked(), step.keepRunning) << step.control;
        EXPECT_EQ(Get<kit::RadioButton>("单选框_退出").Checked(), step.exitOnClose) << step.control;
        EXPECT_EQ(Get<kit::CheckBox>("选择框EX1").Checked(), step.greetingOn) << step.control;
        EXPECT_EQ(Get<kit::CheckBox>("选择框EX2").Checked(), step.greetingOff) << step.control;
    }
    // Closed by the frame: the choices stay stored, and the next opening shows them.
    playertest::ClickCaptionButton(Settings().Window(), 1);
    // Destroyed is read on the window G() still holds. CloseWindow below then releases it.
    EXPECT_TRUE(Settings().Window().Destroyed());
    CloseWindow();
    // The new window reads back the last choices stored: "不退出" and "否".
    OpenWindow();
    EXPECT_TRUE(Get<kit::RadioButton>("单选框_不退出").Checked());
    EXPECT_FALSE(Get<kit::RadioButton>("单选框_退出").Checked());
    EXPECT_FALSE(Get<kit::CheckBox>("选择框EX1").Checked());
    EXPECT_TRUE(Get<kit::CheckBox>("选择框EX2").Checked());

    // Values no choice writes leave the form's state.
    for (const char* odd : {"", "maybe", "不 退出", "是否"}) {
        Store("关闭主面板时", "是否退出程序", odd);
        Store("助手问候音", "是否播放", odd);
        // The window is closed before reopening so the new form reads the values just stored.
        CloseWindow();
        OpenWindow();
        EXPECT_FALSE(Get<kit::RadioButton>("单选框_不退出").Checked()) << odd;
        EXPECT_FALSE(Get<kit::RadioButton>("单选框_退出").Checked()) << odd;
        EXPECT_FALSE(Get<kit::CheckBox>("选择框EX1").Checked()) << odd;
        EXPECT_FALSE(Get<kit::CheckBox>("选择框EX2").Checked()) << odd;
    }
}

TEST_F(SettingsWindowTest, AChoiceIsStoredEvenWhenTheConfigurationFolderIsGone) {
    OpenWindow();
    fs::remove_all(files::ToNativePath("\\configuration file"));
    // The folder was removed after the window opened. The click still ends with the value stored,
    // so the write does not rely on the folder existing.
    Click(Get<kit::RadioButton>("单选框_退出"));
    EXPECT_EQ(Stored("关闭主面板时", "是否退出程序"), "退出");
}

TEST_F(SettingsWindowTest, FoldersAndDeviceReachTheFileOnlyThroughApply) {
    Store("下载目录", "当前使用目录", "old downloads");
    OpenWindow();
    // The stored download folder is not read. The field keeps its default derived from the program
    // folder.
    EXPECT_NE(Get<kit::EditBox>("编辑框_下载目录").Caption(), "old downloads")
        << "stored folders are not read";
    Click(Get<kit::Button>("按钮_目录设置"));

    // The chooser's answer goes into the field; a cancelled chooser keeps the field.
    responder_->folderAnswers = {"/srv/music/songs", ""};
    Click(Get<kit::Button>("按钮EX1"));
    // folderDialogs records the title of each chooser that opened.
    ASSERT_EQ(responder_->folderDialogs, std::vector<std::string>{"选择目录"});
    EXPECT_EQ(Get<kit::EditBox>("编辑框_下载目录").Caption(), "/srv/music/songs");
    Click(Get<kit::Button>("按钮EX1"));
    EXPECT_EQ(responder_->folderDialogs.size(), 2u);
    EXPECT_EQ(Get<kit::EditBox>("编辑框_下载目录").Caption(), "/srv/music/songs");
    // The second "更改目录" and "手动清理" do nothing.
    Click(Get<kit::Button>("按钮EX2"));
    Click(Get<kit::Button>("按钮EX8"));
    // Neither 按钮EX2 nor 按钮EX8 opened a chooser, so the count stays at 2.
    EXPECT_EQ(responder_->folderDialogs.size(), 2u);

    // Type selects all, deletes, then types, replacing the field as a user would.
    playertest::Type(Get<kit::EditBox>("编辑框_缓存目录"), "/srv/cache");
    Click(Get<kit::Button>(kTabButtons[4]));
    // Two Down keys move from item 1 to item 3, the last of the three devices.
    Key(Get<kit::ComboBox>("组合框_播放通道"), Qt::Key_Down, 2);
    EXPECT_EQ(Get<kit::ComboBox>("组合框_播放通道").Selection(), 3);

    // Closed by the frame, nothing of it is written.
    const std::string before = ConfigBytes();
    playertest::ClickCaptionButton(Settings().Window(), 1);
    EXPECT_EQ(ConfigBytes(), before);
    EXPECT_EQ(Stored("音频输出", "当前使用通道"), "<none>");

    // Done again and applied: the three keys, and the window closes.
    CloseWindow();
    // The new opening shows defaults again, so each edit is redone before 应用.
    OpenWindow();
    responder_->folderAnswers = {"/srv/music/songs"};
    Click(Get<kit::Button>("按钮_目录设置"));
    Click(Get<kit::Button>("按钮EX1"));
    playertest::Type(Get<kit::EditBox>("编辑框_缓存目录"), "/srv/cache");
    Click(Get<kit::Button>("按钮_音频设置"));
    Key(Get<kit::ComboBox>("组合框_播放通道"), Qt::Key_Down, 2);
    // 按钮EX7 is "应用". It writes the two folder keys and the channel, then destroys the window.
    Click(Get<kit::Button>("按钮EX7"));
    EXPECT_TRUE(Settings().Window().Destroyed());
    EXPECT_EQ(Stored("下载目录", "当前使用目录"), "/srv/music/songs");
    EXPECT_EQ(Stored("缓存目录", "当前使用目录"), "/srv/cache");
    EXPECT_EQ(Stored("音频输出", "当前使用通道"), "3");
    CloseWindow();

    // The next start and the next song take device 3; the next opening shows it.
    RestartPlayer();
    ApplyOutputDevice();
    EXPECT_EQ(BASS_GetDevice(), 3u);
    OpenWindow();
    EXPECT_EQ(Get<kit::ComboBox>("组合框_播放通道").Selection(), 3);
}

TEST_F(SettingsWindowTest, ApplyWithNoDeviceSelectedKeepsTheStoredChannel) {
    // Each value names no listed device, so the list opens with no selection (0). 应用 then leaves
    // the stored value untouched instead of writing 0.
    for (const char* stored : {"9", "0", "-2", "abc"}) {
        Store("音频输出", "当前使用通道", stored);
        OpenWindow();
        EXPECT_EQ(Get<kit::ComboBox>("组合框_播放通道").Selection(), 0) << stored;
        Click(Get<kit::Button>("按钮EX7"));
        EXPECT_EQ(Stored("音频输出", "当前使用通道"), stored) << "0 would be the silent device";
        // The download folder was written, which shows 应用 did run.
        EXPECT_NE(Stored("下载目录", "当前使用目录"), "<none>");
        CloseWindow();
    }
    // An empty value leaves item 1 selected, and apply stores it.
    Store("音频输出", "当前使用通道", "");
    OpenWindow();
    EXPECT_EQ(Get<kit::ComboBox>("组合框_播放通道").Selection(), 1);
    Click(Get<kit::Button>("按钮EX7"));
    EXPECT_EQ(Stored("音频输出", "当前使用通道"), "1");
}

TEST(CacheSizeText, MegabytesToTwoDecimals) {
    // Bytes are divided by 1048576 and rounded to two decimals, with trailing zeros dropped. For
    // example, 3·1048576+524288 is 3.5 → "3.5MB"; 131072 is 0.125 → "0.13MB"; 99.999 → "100MB".
    // ~0ull gives about 2^44 = 17592186044416, printed whole.
    const std::pair<unsigned long long, const char*> cases[] = {
        {0, "0MB"},
        {3 * 1048576ull + 524288, "3.5MB"},
        {10 * 1048576ull, "10MB"},
        {131072, "0.13MB"},  // 0.125 rounds up, half away from zero
        {5242, "0MB"},       // 0.004999...
        {5243, "0.01MB"},    // 0.005000...
        {1048576ull * 1234 + 1048576ull / 10, "1234.1MB"},
        {1048576ull * 99 + 1048576ull * 999 / 1000, "100MB"},
        {~0ull, "17592186044416MB"},
    };
    for (const auto& [bytes, text] : cases) {
        // The byte count is streamed with each failure so the failing case can be told apart.
        EXPECT_EQ(CacheSizeText(bytes), text) << bytes;
    }
}

// The walk of a folder the user chose stops after its bound of entries: the files met so far are counted,
// the rest not. Five files of 1000 bytes in one folder, so any three entries are three files.
TEST(FolderSize, CountsNoMoreEntriesThanItsBound) {
    testsupport::TempFolder folder;
    for (int i = 0; i < 5; ++i) {
        // Each file is created empty and then set to exactly 1000 bytes, so any n files count
        // n·1000.
        std::ofstream(folder.Path() / ("f" + std::to_string(i))).close();
        fs::resize_file(folder.Path() / ("f" + std::to_string(i)), 1000);
    }
    const std::string path = codepage::Utf8ToGbk(folder.Path().string());
    // With no bound all five files count (5000). A bound of 3 stops at 3000, and a bound of 0
    // counts nothing.
    EXPECT_EQ(FolderSize(path), 5000u);
    EXPECT_EQ(FolderSize(path, 3), 3000u);
    EXPECT_EQ(FolderSize(path, 0), 0u);
}

TEST_F(SettingsWindowTest, CacheSizeIsMeasuredFromTheFieldEachTimeTheTabShows) {
    const fs::path cache = files::ToNativePath("\\Sound\\音乐\\tmp");
    fs::create_directories(cache / "lyrics/deep");
    // Sizes come from resize_file, so the files need not hold written data.
    auto sized = [](const fs::path& path, std::uintmax_t bytes) {
        std::ofstream(path).close();
        fs::resize_file(path, bytes);
    };
    // 3 MiB here plus 256 KiB twice in nested folders gives 3.5 MiB, which reads "3.5MB".
    sized(cache / "a.mp3", 3 * 1048576);
    sized(cache / "lyrics/b.lrc", 262144);
    sized(cache / "lyrics/deep/c.jpg", 262144);
    // A link is not followed: the big file it points to lies outside.
    sized(folder_.Path() / "big.bin", 100 * 1048576);
    // If link.bin were followed the total would read 103.5MB. "loop" points at the program folder,
    // which contains the cache itself.
    fs::create_symlink(folder_.Path() / "big.bin", cache / "link.bin");
    fs::create_directory_symlink(folder_.Path(), cache / "loop");
    OpenWindow();
    kit::EditBox& size = Get<kit::EditBox>("编辑框_缓存大小");
    // The field stays empty until the folders tab is shown.
    EXPECT_EQ(size.Caption(), "") << "measured only when the tab shows";
    Click(Get<kit::Button>("按钮_目录设置"));
    EXPECT_EQ(size.Caption(), "3.5MB");

    // A changed field is measured at the next showing; a folder that is missing or unreadable reads 0.
    const fs::path other = folder_.Path() / "other";
    fs::create_directory(other);
    sized(other / "x", 10 * 1048576);
    const fs::path locked = folder_.Path() / "locked";
    fs::create_directory(locked);
    sized(locked / "y", 1048576);
    // Mode 0 makes the folder unreadable except to root. That is why the expected text below
    // depends on geteuid.
    chmod(locked.c_str(), 0);
    const bool root = geteuid() == 0;
    const std::pair<std::string, std::string> cases[] = {
        {other.string(), "10MB"},
        {(folder_.Path() / "missing").string(), "0MB"},
        {(other / "x").string(), "0MB"},  // a file, not a folder
        {locked.string(), root ? "1MB" : "0MB"},
    };
    for (const auto& [field, text] : cases) {
        playertest::Type(Get<kit::EditBox>("编辑框_缓存目录"), field);
        Click(Get<kit::Button>("按钮_常规设置"));
        // Before the tab shows again, the field must not already hold the new size. For "0MB" the
        // previous case may have left "0MB" too, so the check falls back to the field not being
        // empty.
        EXPECT_NE(size.Caption(), text == "0MB" ? "" : text);
        Click(Get<kit::Button>("按钮_目录设置"));
        EXPECT_EQ(size.Caption(), text) << field;
    }
    // Gives access back so the temporary folder can be removed afterwards.
    chmod(locked.c_str(), 0700);
}

TEST_F(SettingsWindowTest, CacheOfAHundredThousandFiles) {
    const fs::path cache = folder_.Path() / "big cache";
    // 100 folders × 1000 files × 10 bytes make 1 000 000 bytes.
    for (int d = 0; d < 100; ++d) {
        const fs::path sub = cache / std::to_string(d);
        fs::create_directories(sub);
        for (int f = 0; f < 1000; ++f) {
            std::ofstream(sub / std::to_string(f)) << "0123456789";
        }
    }
    OpenWindow();
    playertest::Type(Get<kit::EditBox>("编辑框_缓存目录"), cache.string());
    Click(Get<kit::Button>("按钮_目录设置"));
    // 1 000 000 bytes are 0.9537 MB.
    EXPECT_EQ(Get<kit::EditBox>("编辑框_缓存大小").Caption(), "0.95MB");
}

TEST_F(SettingsWindowTest, UpdateTabShowsTheStoredVersionsAndItsAdvice) {
    struct Case {
        const char* local;
        // These cases fit comparing versions as decimal numbers: 9.0 is older than 10.0, and 0.10
        // (0.1) is older than 0.9.
        const char* published;  // nullptr: no check ever stored one
        bool newer;
    };
    // The system's one comparison, as the start-up's offer makes it, so the tab and the offer agree.
    const Case cases[] = {
        {"0.1", "1.0", true},  {"0.1", "0.9", true},  {"9.0", "10.0", true},   {"0.1", "0.1", false},
        {"1.0", "0.9", false}, {"0.10", "0.9", true}, {"0.1", nullptr, false},
    };
    // The probe connects to the local server, or to a port where nothing listens.
    testsupport::FakeServer probe;
    probe.Route("/", testsupport::Reply{200, "ok"});
    for (const bool connected : {true, false}) {
        setenv("SONARO_PROBE_URL", connected ? probe.Url("/").c_str() : "http://127.0.0.1:1/", 1);
        for (const Case& c : cases) {
            Store("程序版本", "当前版本", c.local);
            if (c.published) {
                Store("程序版本", "服务器版本", c.published);
            } else {
                WriteConfiguration(kConfigFile, "程序版本", "服务器版本");
            }
            const std::string label = std::string(c.local) + " " + (c.published ? c.published : "-");
            OpenWindow();
            // Before the update tab is shown, the button keeps its form caption.
            EXPECT_EQ(Get<kit::Button>("按钮EX3").Caption(), "手动检查更新");
            Click(Get<kit::Button>("按钮_软件更新"));
            EXPECT_EQ(VisibleGroups(), std::vector<std::string>{"分组框_软件更新"});
            EXPECT_EQ(Get<kit::Label>("标签EX4").Caption(), std::string("当前版本：") + c.local);
            EXPECT_EQ(Get<kit::Label>("标签EX3").Caption(),
                      c.newer ? "发现新的版本 建议立即更新" : "Sonaro\r\n当前已是最新版！")
                << label;
            // The advice label and the button caption change together, both following the same
            // comparison.
            EXPECT_EQ(Get<kit::Button>("按钮EX3").Caption(), c.newer ? "立即更新" : "手动检查更新") << label;
            // Without a connection the published version's place says so; the advice stays.
            EXPECT_EQ(Get<kit::Label>("标签EX5").Caption(),
                      connected ? std::string("服务器版本：") + (c.published ? c.published : "")
                                : std::string("和服务的连接不稳定 建议手动检查更新"))
                << label;
            CloseWindow();
        }
    }
}

TEST_F(SettingsWindowTest, UpdateButtonStartsTheUpdaterWhateverTheVersionsSay) {
    Store("程序版本", "服务器版本", "0.1");
    OpenWindow();
    Click(Get<kit::Button>("按钮_软件更新"));
    Click(Get<kit::Button>("按钮EX3"));
    // Each program start through the seam is recorded. This one is the updater under the program
    // folder, as a GBK path, started with no arguments.
    ASSERT_EQ(responder_->programs.size(), 1u);
    EXPECT_EQ(responder_->programs[0].path, FullGbkPath("Sonaro更新"));
    EXPECT_TRUE(responder_->programs[0].args.empty());
    EXPECT_FALSE(Settings().Window().Destroyed()) << "the window stays open";
    // A failed start is not reported.
    responder_->programStartResult = false;
    Click(Get<kit::Button>("按钮EX3"));
    EXPECT_EQ(responder_->programs.size(), 2u);
    EXPECT_TRUE(responder_->messageBoxes.empty());
}

TEST_F(SettingsWindowTest, RestoreDefaultsIsOnlyAnnounced) {
    OpenWindow();
    const std::string before = ConfigBytes();
    Click(Get<kit::Button>("按钮EX5"));
    // Exactly one message box: no title, a single "确定" button and a timeoutMs of 5000.
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    const kit::testing::MessageBoxCall& box = responder_->messageBoxes[0];
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.text, "          内测版暂时不开放此功能...");
    EXPECT_EQ(box.buttons, std::vector<std::string>{"确定"});
    EXPECT_EQ(box.timeoutMs, 5000);
    // The configuration file is unchanged, and the window stays open.
    EXPECT_EQ(ConfigBytes(), before);
    EXPECT_FALSE(Settings().Window().Destroyed());
}

TEST_F(SettingsWindowTest, SecondCaptionButtonOpensItModalOverTheMainWindow) {
    bool ranInside = false;
    // Caption button 2 of the main window opens the settings window modally. The second lambda
    // runs while that widget shows, inside the modal loop the click started.
    testsupport::WhileWindowShows<QWidget>([] { playertest::ClickCaptionButton(Main().Window(), 2); },
                                           [&](QWidget& shown) {
                                               ASSERT_TRUE(G().gSettingsWindow);
                                               ranInside = true;
                                               // The widget that appeared is the settings window's
                                               // root widget.
                                               EXPECT_EQ(&shown, Settings().Window().Impl().root.data());
                                               EXPECT_TRUE(Settings().Window().Visible());
                                               Click(Get<kit::RadioButton>("单选框_不退出"));
                                               // 应用 destroys the window, which ends the modal loop
                                               // and lets the click return.
                                               Click(Get<kit::Button>("按钮EX7"));
                                           });
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(G().gSettingsWindow) << "the modal loop ended with the window";
    EXPECT_EQ(Stored("关闭主面板时", "是否退出程序"), "不退出");
    // No device was chosen, so 应用 stores the preselected item 1.
    EXPECT_EQ(Stored("音频输出", "当前使用通道"), "1");
}

}  // namespace
