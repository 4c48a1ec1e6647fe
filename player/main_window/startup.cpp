/*
 * Runs the main window's start-up in one fixed order: song-list element templates, the
 * single-instance check, tooltips, folders and control pictures, output devices, saved settings,
 * the effects tab, play lists, the greeting, the tray icon, and an update check when online. Each
 * stage writes a cumulative progress text to the splash window through ShowProgress, so the splash
 * shows more lines as the steps go. EnsureSingleInstance can end the program, and the start-up
 * then stops right after it.
 */
#include "player/main_window/startup.h"

#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "platform/process/process.h"
#include "platform/profile/profile.h"
#include "player/globals.h"
#include "player/main_window/close_and_exit.h"
#include "player/main_window/effect_pads.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "player/player_files.h"
#include "player/splash_window/splash_window.h"
#include "player/update_check/update_check.h"
#include "services/defaults/defaults.h"
#include "services/version/version.h"
#include "services/web/win_inet_request.h"

namespace {

// One entry per progress write; the third adds two lines at once.
const char* const kProgressLines[] = {
    "程序正在进行初始化配置......",
    "开始创建必要组件......",
    "创建目录......\r\n正在部署软件图标中......",
    "正在部署软件组件......",
    "获取音频设备及声卡信息......",
    "正在检测配置文件......",
    "正在创建音效功能区......",
    "正在部署网络音乐搜索试听及下载功能",
    "载入列表数据......",
};

constexpr int kWindowHeight = 577;

void WriteSplashLabel(const std::string& text) {
    // The splash window may be absent, and the progress text is then dropped.
    if (G().gSplashWindow) {
        G().gSplashWindow->WriteProgress(text);
    }
}

// A transport button: no caption, the picture fills it.
void SetButtonPicture(const char* button, const char* picture) {
    // Unlike SetTabIcon, this clears the caption and switches the icon mode off; the tabs get
    // their captions cleared in a separate loop.
    kit::SuperButton& control = Main().Get<kit::SuperButton>(button);
    control.SetCaption("");
    control.SetIconSwitch(false);
    control.SetPicture(ReadSkinPicture(picture));
}

// A tab button: no caption, a 23 x 23 icon.
void SetTabIcon(const char* button, const char* picture) {
    kit::SuperButton& control = Main().Get<kit::SuperButton>(button);
    control.SetIconSwitch(true);
    control.SetIconSize(23, 23);
    control.SetPicture(ReadSkinPicture(picture));
}

}  // namespace

// Each parent comes before its children, so creating the folders in this order makes every level
// exist before its child is made.
const char* const kDataFolders[9] = {
    "\\Sound\\音乐",
    "\\Sound\\音乐\\歌曲",
    "\\Sound\\音乐\\tmp",
    "\\Sound\\音乐\\tmp\\歌词",
    "\\Sound\\音乐\\tmp\\头像",
    "\\configuration file",
    "\\configuration file\\To configure",
    "\\configuration file\\Program skin",
    "\\configuration file\\Program skin\\ico",
};

// Step 3 joins the first three entries with CRLF, and since the third holds two lines the text has
// four. Steps above nine stop at nine, and 0 or less give an empty text.
std::string ProgressText(int step) {
    std::string text;
    for (int i = 0; i < step && i < static_cast<int>(std::size(kProgressLines)); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += kProgressLines[i];
    }
    return text;
}

void ShowProgress(int step) {
    WriteSplashLabel(ProgressText(step));
}

std::string WelcomeText() {
    return std::string("欢迎使用Sonaro\r\n\r\nQuorvel ") + defaults::kMakerSiteAddress;
}

void OnMainWindowCreated() {
    kit::IconList& songList = Main().Get<kit::IconList>("图标列表框_歌曲列表");
    songList.AddElementTemplate(kit::IconList::ElementKind::Picture, 10, 8, 20, 20);
    songList.AddElementTemplate(kit::IconList::ElementKind::Text, 32, 0, 150, 32);

    // False means the program end was already asked for, so nothing else is set up.
    if (!EnsureSingleInstance()) {
        return;
    }
    ShowProgress(1);

    kit::SetupTooltip(PlayerTooltipSettings());
    G().gResultImages.Create(32, 32);
    ShowProgress(2);

    CreateFoldersAndDecorate();
    // CreateFoldersAndDecorate writes steps 3 and 4 itself, so step 5 follows it here.
    ShowProgress(5);
    ListOutputDevices();
    ShowProgress(6);
    ApplySavedSettings();
    ShowProgress(7);
    OnEffectsTabClick();
    ShowProgress(8);
    LoadPlaylistFiles();
    ShowProgress(9);
    ShowPlaylistPanel();
    // Node 1 is opened only after the play lists are loaded and the play-list panel is shown.
    OnListTreeNodeClick(1);
    Main().Get<kit::Timer>("时钟_歌词").SetPeriod(10000);
    PlayGreeting();
    WriteSplashLabel(WelcomeText());
    SetTrayIcon();
    // The update check runs only with a network connection.
    if (IsInternetConnected()) {
        CheckForUpdate();
    }
}

bool EnsureSingleInstance() {
    const std::string lockPath = process::InstanceLockPath();
    const process::LockResult lock = process::AcquireInstanceLock(lockPath);
    // The lock path is converted from UTF-8 to GBK for the message, and the program ends with code
    // 1.
    if (lock == process::LockResult::Unusable) {
        // Something else lies where the marker belongs: no instance can tell whether another runs, so none
        // starts, and the user learns which file is in the way.
        kit::MessageBox("Quorvel提示您", "运行标记文件无法使用：" + codepage::Utf8ToGbk(lockPath));
        kit::EndProgram(1);
        return false;
    }
    // Any result other than Held or Unusable lets this instance go on.
    if (lock != process::LockResult::Held) {
        return true;
    }
    // Held: the message is shown, and this window is put in the taskbar, shown, made topmost and
    // centred; then the program ends with code 0.
    kit::MessageBox("Quorvel提示您", "程序已经运行");
    kit::Window& window = Main().Window();
    window.SetInTaskbar(true);
    window.Show();
    window.SetTopMost(true);
    window.Centre();
    kit::EndProgram(0);
    return false;
}

void CreateFoldersAndDecorate() {
    ShowProgress(3);
    for (const char* folder : kDataFolders) {
        files::CreateFolder(folder);
    }
    // The program version is written to the configuration file on every start.
    profile::WritePrivateProfileStringA("程序版本", "当前版本", version::kProgramVersion, kConfigFile);
    G().gListImages.Create(16, 16);
    Main().Window().SetMousePointer(kit::Pointer::Arrow);

    using Column = kit::MultiColumnList::ColumnKind;
    kit::MultiColumnList& results = Main().Get<kit::MultiColumnList>("超级列表框_搜索结果");
    results.InsertColumn("歌手名", 180, Column::Text);
    // The empty 10-wide column sits between the singer and the song name.
    results.InsertColumn("", 10, Column::Text);
    results.InsertColumn("歌曲名", 380, Column::Text);
    results.InsertColumn("操作", 32, Column::Picture);
    results.InsertColumn("添加", 32, Column::Picture);
    results.InsertColumn("下载", 32, Column::Picture);
    ShowProgress(3);
    results.Redraw();

    Main().Get<kit::PictureBox>("图片框_歌手头像").SetPicture(ReadSkinPicture("启动图片\\logo\\256.png"));
    SetButtonPicture("超级按钮_歌词", "词禁白.png");
    SetButtonPicture("超级按钮_播放", "播放白.png");
    SetButtonPicture("超级按钮_下一曲", "下一曲白.png");
    SetButtonPicture("超级按钮_上一曲", "上一曲白.png");
    SetButtonPicture("超级按钮_搜索", "搜索.png");
    SetButtonPicture("超级按钮_音量", "音量白.png");
    SetButtonPicture("超级按钮_播放模式", "列表循环白.png");
    SetButtonPicture("超级按钮_下载", "下载白.png");
    SetButtonPicture("超级按钮_喜欢", "喜欢白.png");
    ShowProgress(4);

    const char* const tabs[][2] = {{"超级按钮_音乐", "音乐黑.png"},
                                   {"超级按钮_音效", "音效黑.png"},
                                   {"超级按钮_播放列表", "列表黑.png"},
                                   {"超级按钮_下载列表", "下载黑.png"},
                                   {"超级按钮_完整歌词", "歌词黑.png"}};
    for (const auto& tab : tabs) {
        Main().Get<kit::SuperButton>(tab[0]).SetCaption("");
    }
    for (const auto& tab : tabs) {
        SetTabIcon(tab[0], tab[1]);
    }
    // The height is set last, after every control has its picture.
    Main().Window().SetHeight(kWindowHeight);
}

kit::TooltipSettings PlayerTooltipSettings() {
    kit::TooltipSettings tooltip;
    tooltip.delayMs = 500;
    tooltip.durationMs = 10000;
    tooltip.offsetX = -31;
    tooltip.offsetY = -31;
    tooltip.textColour = 0xFF000000;
    tooltip.borderColour = 0xFF000000;
    return tooltip;
}

void SetTrayIcon() {
    Main().Window().SetTrayIcon(ReadSkinPicture("启动图片\\logo\\256.ico"), "Sonaro");
}
