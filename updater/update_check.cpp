/*
 * Runs the check on the window thread once the window is created. Leftover files are deleted, the
 * version page and the installed version are read, and the page's record decides between a failure
 * message, an up-to-date message and the download. StartDownload fills the shared download task
 * and hands it to the downloader, whose reports come back through OnUpdaterDownloadEvent. The
 * stored fields are read again after the download, so index 0 must stay the offered version and
 * index 1 its source. The window's button and its frame both end the program with code 0.
 */
#include "updater/update_check.h"

#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/player_files.h"
#include "services/config/configuration.h"
#include "services/defaults/defaults.h"
#include "services/version/version.h"
#include "updater/package_download.h"
#include "updater/updater_files.h"
#include "updater/updater_globals.h"
#include "updater/updater_window.h"

namespace {

constexpr const char* kStatus = "实时信息标签";
constexpr const char* kDownloadInfo = "实时下载信息标签";
constexpr const char* kInstalledLabel = "当前版本标签";
constexpr const char* kPublishedLabel = "最新版本标签";
constexpr const char* kPercentLabel = "标签_下载进度";
constexpr const char* kBar = "进度条2";
constexpr const char* kButton = "按钮EX1";

// Looks up a control of the updater window by one of the names above.
kit::Control& Control(const char* name) {
    return Updater().Get<kit::Control>(name);
}

void SetStatus(const char* text) {
    Updater().Get<kit::Label>(kStatus).SetCaption(text);
}

// Leaves the button, captioned for exit, as the user's way out.
void ShowFailure() {
    SetStatus("当前网络不稳定 或是已断网 请稍后再试...");
    Updater().Get<kit::Label>(kDownloadInfo).SetCaption(ManualDownloadText());
    Updater().Get<kit::Button>(kButton).SetCaption("退出");
    Control(kButton).SetVisible(true);
    RefreshUpdaterWindow();
}

void StartDownload() {
    RefreshUpdaterWindow();
    Control(kBar).SetVisible(true);
    SetStatus("正在建立下载连接 如果长时间没有反应 建议稍后再试");
    Control(kInstalledLabel).SetVisible(true);
    Control(kPublishedLabel).SetVisible(true);
    Control(kDownloadInfo).SetVisible(true);
    Control(kPercentLabel).SetVisible(true);
    RefreshUpdaterWindow();
    UpdaterGlobals& g = U();
    // Index 0 is in range because this runs only after the two-field check.
    Control(kInstalledLabel).SetCaption("当前版本：" + g.gUpdaterLocalVersion);
    Control(kPublishedLabel).SetCaption("最新版本：" + g.gUpdaterVersionFields[0]);
    RefreshUpdaterWindow();
    download::TaskParam& task = g.gDownloadParams;
    task.setting1 = 4096;
    task.source = g.gUpdaterVersionFields[1];
    task.retryDelayMs = 1000;
    task.attempts = 5;
    // The download is written under the temporary name and renamed to the package when complete.
    task.localFile = kDownloadFile;
    task.connectTimeoutMs = 5000;
    task.setting9 = 5000;
    task.idleTimeoutMs = 10000;
    task.bufferBytes = 10240;
    // Reports arrive on the downloader's thread and are posted back to the window thread.
    task.callback = OnUpdaterDownloadEvent;
    g.gDownloader->AddTask(task);
    if (!PumpUpdaterMessages()) {
        return;
    }
    RefreshUpdaterWindow();
}

}  // namespace

std::string ManualDownloadText() {
    return std::string("如果你确认你的网络是正常的，请移步") + defaults::kMakerSiteHost + " 手动下载";
}

std::string UpToDateText() {
    return std::string("当前程序为最新版本，不需要更新，Quorvel") + defaults::kMakerSiteAddress;
}

void OnUpdaterWindowCreated() {
    kit::Window& window = Updater().Window();
    window.SetTopMost(true);
    window.Skin().SetLook(3);
    // Only a regular file within a picture's bound is read: whatever lies at the path, the window comes up.
    window.Skin().SetBackgroundPicture(files::ReadRegularFile(kUpdaterBackgroundPicture, kMaxPictureBytes));
    // The check's status lines are for the user to read while it runs: the window stands from here on.
    window.Show();
    RunUpdateCheck();
}

void RunUpdateCheck() {
    UpdaterGlobals& g = U();
    Control(kButton).SetVisible(false);
    // Cleared first so that an early return leaves no earlier offer for the package check to
    // accept.
    g.gUpdaterVersionFields.clear();
    SetStatus("正在准备本地更新环境 更新程序需要读写文件  请退出所有的杀毒软件 避免更新失败");
    RefreshUpdaterWindow();
    for (const char* leftover : kLeftoverFiles) {
        files::DeleteFile(leftover);
    }
    if (!PumpUpdaterMessages()) {
        return;
    }
    SetStatus("正在建立与主机的会话");
    RefreshUpdaterWindow();
    g.gUpdaterPageText = version::ReadVersionPage();
    SetStatus("正在检测唤醒主服务器更新单元");
    g.gUpdaterLocalVersion =
        ReadConfiguration(kUpdaterConfigFile, config::kVersionSection, config::kInstalledVersionKey);
    // Before the player's first start there is no configuration (the program folder ships none): what is
    // installed then is the release this updater came with, and only a newer package may replace it.
    if (g.gUpdaterLocalVersion.empty()) {
        g.gUpdaterLocalVersion = version::kProgramVersion;
    }
    SetStatus("正在取回服务器信息");
    g.gUpdaterVersionFields = version::VersionRecordFields(g.gUpdaterPageText);
    SetStatus("取回服务器信息成功 正在分析获取到的指令");
    if (!PumpUpdaterMessages()) {
        return;
    }
    RefreshUpdaterWindow();

    const std::vector<std::string>& fields = g.gUpdaterVersionFields;
    // Anything but exactly two fields counts as a network failure.
    if (fields.size() != 2) {
        Control(kBar).SetVisible(false);
        Control(kInstalledLabel).SetVisible(false);
        Control(kPublishedLabel).SetVisible(false);
        ShowFailure();
        return;
    }
    if (fields[1].empty()) {
        if (!PumpUpdaterMessages()) {
            return;
        }
        ShowFailure();
        return;
    }
    // An installed version equal to or newer than the offered one means no update.
    if (!version::IsOlderVersion(g.gUpdaterLocalVersion, fields[0])) {
        Control(kBar).SetVisible(false);
        SetStatus(UpToDateText().c_str());
        Control(kDownloadInfo).SetVisible(false);
        Control(kInstalledLabel).SetVisible(false);
        Control(kPublishedLabel).SetVisible(false);
        Updater().Get<kit::Button>(kButton).SetCaption("确定");
        Control(kButton).SetVisible(true);
        RefreshUpdaterWindow();
        return;
    }
    StartDownload();
}

void OnUpdaterButtonClick() {
    DestroyUpdaterWindow();
}

void DestroyUpdaterWindow() {
    // The guard makes repeated calls do nothing once the window is gone.
    if (!UpdaterWindowStands()) {
        return;
    }
    Updater().Window().Destroy();
    // Called directly after Destroy so that the program ends here with code 0.
    OnUpdaterWindowDestroying();
}

void OnUpdaterWindowDestroying() {
    kit::EndProgram(0);
}
