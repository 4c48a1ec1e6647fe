/*
 * Carries the download from its reports to the hand-over. The downloader's callback only posts
 * reports to the window thread. OnTotalLengthKnown starts the one-second timer and stores the
 * total that each OnUpdaterProgressTimer tick divides by. OnDownloadComplete renames the download
 * and verifies it against the trusted key and the offered version, then either shows the refusal
 * or starts the package, ends the player and destroys the window. Handlers re-check that the
 * window stands, or stop when message pumping reports false, because the window can close between
 * steps.
 */
#include "updater/package_download.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "platform/process/process.h"
#include "platform/trust/trust.h"
#include "services/version/version.h"
#include "updater/update_check.h"
#include "updater/updater_files.h"
#include "updater/updater_globals.h"
#include "updater/updater_window.h"

const char* const kPackageRefusedText = "更新包校验失败 已删除 请稍后再试或手动下载";

namespace {

// The version the check offered, when it is still newer than the installed one; null otherwise.
const std::string* OfferedVersion() {
    const UpdaterGlobals& g = U();
    // Both fields, version and source, must be present and the offered version must be newer; when
    // the installed version equals it, this returns null and the package is refused.
    if (g.gUpdaterVersionFields.size() != 2 ||
        !version::IsOlderVersion(g.gUpdaterLocalVersion, g.gUpdaterVersionFields[0])) {
        return nullptr;
    }
    return &g.gUpdaterVersionFields[0];
}

// Rounds to two decimals: 3.14159 gives 314.159, rounded to 314, then 3.14.
double RoundTo2(double value) {
    return std::round(value * 100.0) / 100.0;
}

}  // namespace

int OnUpdaterDownloadEvent(int event, std::int64_t, std::int64_t value, std::int64_t, std::int64_t) {
    // Only reports 3 and 4 are acted on; the value is copied into the posted task because the
    // window thread runs it later.
    if (event == 3) {
        kit::PostToWindowThread([value] { OnTotalLengthKnown(value); });
    } else if (event == 4) {
        kit::PostToWindowThread([] { OnDownloadComplete(); });
    }
    return 0;
}

void OnTotalLengthKnown(std::int64_t totalBytes) {
    if (!UpdaterWindowStands()) {
        return;
    }
    Updater().Get<kit::Timer>("时钟1").SetPeriod(1000);
    Updater().Get<kit::ProgressBar>("进度条2").SetPosition(0);
    U().gDownloadTotalBytes = static_cast<double>(totalBytes);
    kit::DoEvents();
}

void OnDownloadComplete() {
    if (!UpdaterWindowStands()) {
        return;
    }
    Updater().Get<kit::Label>("实时信息标签").SetCaption("下载更新包完毕 正在准备更新操作");
    // The window may have been closed during the wait, hence the second check.
    kit::Sleep(3000);
    if (!UpdaterWindowStands()) {
        return;
    }
    RefreshUpdaterWindow();
    // The verification and the start below read the renamed file, not the download file.
    files::RenameFile(kDownloadFile, kPackageFile);

    // Nothing runs unless it carries the maker's signature for the version offered, newer than the installed
    // one (an older signed release served in its place is refused); the program started is the very file
    // checked.
    const std::filesystem::path package = files::ToNativePath(kPackageFile);
    trust::VerifiedPackage verified;
    // Without an offered version, PreparePackage is never called and verified keeps its default.
    if (const std::string* offered = OfferedVersion()) {
        verified = trust::PreparePackage(package, Settings().trustedKey, *offered);
    }
    if (!verified.Valid()) {
        // Stopping the timer ends the progress ticks over a deleted download.
        files::DeleteFile(kPackageFile);
        Updater().Get<kit::Timer>("时钟1").SetPeriod(0);
        Updater().Get<kit::Label>("实时信息标签").SetCaption(kPackageRefusedText);
        // A way out for the user: the window stays until the button or the frame closes it.
        Updater().Get<kit::Button>("按钮EX1").SetCaption("退出");
        Updater().Get<kit::Button>("按钮EX1").SetVisible(true);
        RefreshUpdaterWindow();
        return;
    }
    process::StartProgramFromFile(verified.Fd(), package.string());

    // When the player is not running this is 0, which TerminateProcessById never signals.
    const pid_t player = FindProcessIdByName(Settings().playerProcessName);
    TerminateProcessById(player, true);
    if (!PumpUpdaterMessages()) {
        return;
    }
    RefreshUpdaterWindow();
    Updater().Get<kit::Timer>("时钟1").SetPeriod(0);
    Updater().Get<kit::ProgressBar>("进度条2").SetPosition(100);
    // Destroying the window ends the updater with exit code 0.
    DestroyUpdaterWindow();
}

void OnUpdaterProgressTimer() {
    if (!UpdaterWindowStands()) {
        return;
    }
    UpdaterGlobals& g = U();
    const int position =
        ProgressPosition(static_cast<double>(g.gDownloader->DownloadedLength()), g.gDownloadTotalBytes);
    kit::ProgressBar& bar = Updater().Get<kit::ProgressBar>("进度条2");
    bar.SetPosition(position);
    if (!PumpUpdaterMessages()) {
        return;
    }
    RefreshUpdaterWindow();
    const double speed = static_cast<double>(g.gDownloader->CurrentSpeed());
    if (!PumpUpdaterMessages()) {
        return;
    }
    const double downloaded = static_cast<double>(g.gDownloader->DownloadedLength());
    Updater().Get<kit::Label>("实时下载信息标签").SetCaption(DownloadInfoText(speed, downloaded));
    RefreshUpdaterWindow();
    kit::Label& percent = Updater().Get<kit::Label>("标签_下载进度");
    // The caption and the left edge come from the bar's own position, not the computed one.
    percent.SetCaption(std::to_string(bar.Position()) + " %");
    RefreshUpdaterWindow();
    percent.SetLeft(PercentLabelLeft(bar.Position()));
    RefreshUpdaterWindow();
    RefreshUpdaterWindow();
    kit::DoEvents();
}

pid_t FindProcessIdByName(const std::string& name, bool caseSensitive) {
    const std::vector<pid_t> found = process::FindProcesses(name, !caseSensitive);
    return found.empty() ? 0 : found.front();
}

bool TerminateProcessById(pid_t pid, bool idGiven) {
    if (!idGiven) {
        pid = GetOwnProcessId();
    }
    // kill(0) or kill(-1) would end every process of the session or of the user.
    return pid > 0 && process::EndProcess(pid);
}

pid_t GetOwnProcessId() {
    return getpid();
}

int ProgressPosition(double downloadedBytes, double totalBytes) {
    if (totalBytes == 0) {
        return 0;
    }
    return static_cast<int>(std::lround(downloadedBytes / totalBytes * 100.0));
}

std::string ShortestDecimal(double value) {
    if (value == 0 || !std::isfinite(value)) {
        return "0";
    }
    // 12.5 has 2 integer digits, leaving 11 decimals, "12.50000000000", trimmed to "12.5"; 0.05
    // gives floor(-1.30) + 1 = -1 digits and so 14 decimals.
    const int integerDigits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    int decimals = 13 - integerDigits;
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > 30) {
        decimals = 30;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, value);
    std::string text(buffer);
    // Zeros are trimmed only after a decimal point, so 1000 stays "1000".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A tiny negative such as -1e-40 prints as zeros after the clamp to 30 decimals, trims to "-0"
    // and is returned as "0".
    return text == "-0" ? "0" : text;
}

std::string DownloadInfoText(double speedBytes, double downloadedBytes) {
    const double speed = RoundTo2(speedBytes / 1024.0);
    double amount = RoundTo2(downloadedBytes / 1024.0);
    const char* unit = " Kb";
    // Exactly 1024 kilobytes stays in " Kb"; 2097152 bytes gives 2048 kilobytes, which switches to
    // 2 " Mb".
    if (amount - 1024.0 > 0.0000001) {
        amount = RoundTo2(downloadedBytes / 1048576.0);
        unit = " Mb";
    }
    return "速度 " + ShortestDecimal(speed) + "kb/s       已下载" + ShortestDecimal(amount) + unit;
}

// Truncates: position 50 gives 197.5, so 197; position 100 gives 395.
int PercentLabelLeft(int position) {
    return static_cast<int>(position * 3.95);
}
