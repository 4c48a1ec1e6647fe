/*
 * Builds the settings window from its shared form, wires each control's click to a handler by
 * name, and keeps the one open window in a global that every handler reaches through Settings().
 * Opening runs the created event: it fills the folder fields, lists the output devices, shows the
 * general tab, then lays out the tab buttons and loads the stored close and greeting choices. The
 * tab buttons swap which group box is visible. General choices are stored at the click, while the
 * folders and the output device are stored by 按钮EX7, which then destroys the window.
 */
#include "player/settings_window/settings_window.h"

#include <filesystem>
#include <system_error>

#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/saved_settings.h"
#include "player/player_files.h"
#include "player/update_check/update_check.h"
#include "services/config/configuration.h"
#include "services/defaults/defaults.h"
#include "services/version/version.h"
#include "services/web/win_inet_request.h"

namespace {

// The bottom of the tab buttons (top 30 plus height 38 in the form), where the shown group starts.
constexpr int kTabTop = 68;
constexpr int kTabHeight = 335;

// The position of a pair in kTabs is the tab number that ShowTab and the Show...Tab handlers use,
// and the fifth-width layout places the buttons in this order.
struct Tab {
    const char* button;
    const char* group;
};
const Tab kTabs[] = {
    {"按钮_常规设置", "分组框_常规设置"}, {"按钮_目录设置", "分组框_目录设置"},
    {"按钮_热键设置", "分组框_热键设置"}, {"按钮_软件更新", "分组框_软件更新"},
    {"按钮_音频设置", "分组框_音频设置"},
};

// Reads one key from the player's configuration file under the program folder.
std::string Setting(const char* section, const char* key) {
    return ReadConfiguration(kConfigFile, section, key);
}

// Shows tab `shown` (0-based): its group fills the area below the tab buttons, the others hide.
void ShowTab(int shown) {
    SettingsWindow& window = Settings();
    const int width = window.Window().Width();
    for (int i = 0; i < static_cast<int>(std::size(kTabs)); ++i) {
        kit::GroupBox& group = window.Get<kit::GroupBox>(kTabs[i].group);
        if (i == shown) {
            // The shown group is moved to full width below the buttons each time, whatever
            // rectangle the form gave it.
            group.Move(0, kTabTop, width, kTabHeight);
            group.SetVisible(true);
        } else {
            group.SetVisible(false);
        }
    }
    for (int i = 0; i < static_cast<int>(std::size(kTabs)); ++i) {
        window.Get<kit::Button>(kTabs[i].button).SetSelected(i == shown);
    }
}

// The two check boxes of the greeting act as a pair: the clicked one stays ticked, so what the window shows
// always matches what was stored.
void ChooseGreeting(const char* clicked, const char* other, const char* value) {
    StoreSetting(config::kGreetingSection, config::kGreetingKey, value);
    Settings().Get<kit::CheckBox>(other).SetChecked(false);
    Settings().Get<kit::CheckBox>(clicked).SetChecked(true);
}

// Both radio buttons are set explicitly, so the pair shows exactly the value stored next.
void ChooseCloseBehaviour(const char* clicked, const char* other, const char* value) {
    Settings().Get<kit::RadioButton>(clicked).SetChecked(true);
    Settings().Get<kit::RadioButton>(other).SetChecked(false);
    StoreSetting(config::kCloseSection, config::kCloseKey, value);
}

}  // namespace

// The form is built once and shared. The frame gets a single caption button, the close button.
SettingsWindow::SettingsWindow() : window_(SettingsWindowForm()) {
    window_.Skin().SetCaptionButtons({{"关闭", kit::SkinControl::CaptionRole::Close}});
    AttachHandlers();
}

bool SettingsWindow::Load() {
    return window_.Load();
}

void SettingsWindow::AttachHandlers() {
    window_.OnCreated(OnSettingsWindowCreated);
    // The tab buttons and general choices act at once. 按钮EX7 saves and closes. 按钮EX5 only shows a
    // notice.
    const std::pair<const char*, void (*)()> clicks[] = {
        {"按钮_常规设置", ShowGeneralTab},         {"按钮_目录设置", ShowDirectoryTab},
        {"按钮_热键设置", ShowHotkeyTab},          {"按钮_软件更新", ShowUpdateTab},
        {"按钮_音频设置", ShowAudioTab},           {"单选框_不退出", OnKeepRunningRadioClick},
        {"单选框_退出", OnExitOnCloseRadioClick},  {"选择框EX1", OnGreetingOnCheckBoxClick},
        {"选择框EX2", OnGreetingOffCheckBoxClick}, {"按钮EX1", OnBrowseDownloadDirButtonClick},
        {"按钮EX3", OnUpdateNowButtonClick},       {"按钮EX5", OnSettingsButton5Click},
        {"按钮EX7", OnSettingsSaveButtonClick},
    };
    for (const auto& [name, handler] : clicks) {
        // A name the form lacks is skipped and gets no handler.
        if (kit::Control* control = window_.Find(name)) {
            control->On(kit::Event::Click, [handler](const kit::EventArgs&) { handler(); });
        }
    }
}

void OpenSettingsWindow() {
    if (G().gSettingsWindow) {
        return;  // already open (its modal loop runs below this call)
    }
    G().gSettingsWindow = std::make_unique<SettingsWindow>();
    // LoadModal returns only once the window has closed, so the global exists for every handler
    // call in between. Resetting it afterwards lets the next request build a fresh window.
    G().gSettingsWindow->Window().LoadModal(&Main().Window());
    G().gSettingsWindow.reset();
}

// Dereferences the global without a check, so call it only while the settings window is open.
SettingsWindow& Settings() {
    return *G().gSettingsWindow;
}

// The text of the audio tab's read-only box, ending with the maker's site address. The form takes
// it once, when it is built.
std::string AudioAdviceText() {
    return std::string(
               "*此项设置很关键 必读  新设置的参数会在重新播放时生效\r\n\r\n"
               "如果你使用的是电脑自带的声卡，并且装了由我们的调音师调试好的KX驱动，请选择 4/5 通道。\r\n\r\n"
               "如果你使用的是客所思一类的声卡，机架中用的是虚拟ASIO驱动，请不要更改此项设置。\r\n\r\n"
               "如果你使用的是艾肯一类的声卡，并且由我们的调音师调试过，一般选择 3/4 通道。\r\n\r\n"
               "    "
               "以上只是一般性的建议，每台电脑的声卡和调试都不一样，具体请咨询为你调试声卡的调音师。\r\n\r\n"
               "Quorvel  ") +
           defaults::kMakerSiteAddress;
}

std::string CacheSizeText(unsigned long long bytes) {
    // Hundredths of a megabyte, rounded half away from zero, in integers (no floating-point mis-rounding).
    const unsigned __int128 scaled = static_cast<unsigned __int128>(bytes) * 100 + 524288;
    // The product is formed in 128 bits so bytes * 100 cannot overflow. Adding 524288, half of
    // 1048576, makes the division round: 3670016 bytes gives 367525888 / 1048576 = 350 hundredths.
    const auto cents = static_cast<unsigned long long>(scaled / 1048576);
    std::string text = std::to_string(cents / 100);
    const unsigned long long fraction = cents % 100;
    // Trailing zeros are dropped: 350 hundredths gives "3.5", 300 gives "3", and 105 gives "1.05".
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            text += static_cast<char>('0' + fraction % 10);
        }
    }
    return text + "MB";
}

unsigned long long FolderSize(std::string_view gbkPath, std::size_t maxEntries) {
    // An empty path counts as no folder.
    if (gbkPath.empty()) {
        return 0;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = files::ToNativePath(gbkPath);
    // A missing path, a file, or a failed check each give 0.
    if (!fs::is_directory(folder, error)) {
        return 0;
    }
    unsigned long long total = 0;
    // Unreadable subfolders are skipped rather than ending the walk. An error opening the folder
    // itself stops the loop before its first entry.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    std::size_t entries = 0;
    // The loop stops at the first failed step or after maxEntries entries, whether files or not,
    // and returns the partial sum.
    for (const fs::recursive_directory_iterator end; !error && it != end && entries < maxEntries;
         it.increment(error), ++entries) {
        // symlink_status: a link counts as itself, never as what it points to.
        const fs::file_status status = it->symlink_status(error);
        if (!error && fs::is_regular_file(status)) {
            const auto size = it->file_size(error);
            if (!error) {
                total += size;
            }
        }
        // Cleared for each entry, so a file whose status or size fails is only left out, and only
        // a failed increment ends the walk.
        error.clear();
    }
    return total;
}

void OnSettingsWindowCreated() {
    SettingsWindow& window = Settings();
    window.Window().SetTopMost(true);
    // Both folder fields start from fixed folders under the program folder, not from stored
    // values.
    window.Get<kit::EditBox>("编辑框_下载目录").SetCaption(files::FullPath("\\Sound\\音乐\\歌曲"));
    window.Get<kit::EditBox>("编辑框_缓存目录").SetCaption(files::FullPath("\\Sound\\音乐\\tmp"));
    window.Get<kit::EditBox>("编辑框EX5").SetReadOnly(true);
    ListSettingsOutputDevices();
    ShowGeneralTab();
    LayoutTabsAndLoadGeneralSettings();
}

void ListSettingsOutputDevices() {
    kit::ComboBox& devices = Settings().Get<kit::ComboBox>("组合框_播放通道");
    FillOutputDeviceList(devices);
    // An empty stored channel leaves the selection as filling the list left it.
    const std::string channel = Setting(config::kOutputSection, config::kOutputChannelKey);
    if (!channel.empty()) {
        // As in the main window: a stored channel that names no listed device selects nothing.
        devices.SetSelection(TextToInteger(channel));
    }
}

void ShowGeneralTab() {
    ShowTab(0);
}

void ShowDirectoryTab() {
    ShowTab(1);
    kit::EditBox& size = Settings().Get<kit::EditBox>("编辑框_缓存大小");
    // The waiting text is set first, then the walk runs on the window thread and replaces it. The
    // size is counted anew each time the tab is shown, for the folder the cache field names at
    // that moment.
    size.SetCaption("正在获取缓存大小");
    size.SetCaption(CacheSizeText(FolderSize(Settings().Get<kit::EditBox>("编辑框_缓存目录").Caption())));
}

void ShowHotkeyTab() {
    ShowTab(2);
}

void ShowUpdateTab() {
    ShowTab(3);
    SettingsWindow& window = Settings();
    // Both versions come from the configuration file, not from a request made here.
    const std::string local = Setting(config::kVersionSection, config::kInstalledVersionKey);
    const std::string published = Setting(config::kVersionSection, config::kPublishedVersionKey);
    window.Get<kit::Label>("标签EX4").SetCaption("当前版本：" + local);
    window.Get<kit::Label>("标签EX5").SetCaption("服务器版本：" + published);
    // The same comparison as the start-up's offer, so the tab and the offer never disagree.
    if (version::IsOlderVersion(local, published)) {
        window.Get<kit::Label>("标签EX3").SetCaption("发现新的版本 建议立即更新");
        // Only when an update exists does the button change its caption. Its click starts the
        // updater either way.
        window.Get<kit::Button>("按钮EX3").SetCaption("立即更新");
    } else {
        window.Get<kit::Label>("标签EX3").SetCaption("Sonaro\r\n当前已是最新版！");
    }
    // Without a connection the server line gives way to a warning to check by hand.
    if (!IsInternetConnected()) {
        window.Get<kit::Label>("标签EX4").SetCaption("当前版本：" + local);
        window.Get<kit::Label>("标签EX5").SetCaption("和服务的连接不稳定 建议手动检查更新");
    }
}

void ShowAudioTab() {
    ShowTab(4);
}

void LayoutTabsAndLoadGeneralSettings() {
    SettingsWindow& window = Settings();
    // Five equal buttons across the window. At the form's width of 554 each is 110 wide, at 0,
    // 110, 220, 330 and 440, replacing the form's 108-wide positions.
    const int step = window.Window().Width() / 5;
    int left = 0;
    for (const Tab& tab : kTabs) {
        kit::Button& button = window.Get<kit::Button>(tab.button);
        button.SetWidth(step);
        button.SetLeft(left);
        left += step;
    }
    const std::string close = Setting(config::kCloseSection, config::kCloseKey);
    // Any other stored value, empty included, leaves both radio buttons as the form made them.
    if (close == "不退出" || close == "退出") {
        window.Get<kit::RadioButton>("单选框_不退出").SetChecked(close == "不退出");
        window.Get<kit::RadioButton>("单选框_退出").SetChecked(close == "退出");
    }
    const std::string greeting = Setting(config::kGreetingSection, config::kGreetingKey);
    // Likewise, only 是 or 否 ticks one of the boxes.
    if (greeting == "是" || greeting == "否") {
        window.Get<kit::CheckBox>("选择框EX1").SetChecked(greeting == "是");
        window.Get<kit::CheckBox>("选择框EX2").SetChecked(greeting == "否");
    }
}

void OnKeepRunningRadioClick() {
    ChooseCloseBehaviour("单选框_不退出", "单选框_退出", "不退出");
}

void OnExitOnCloseRadioClick() {
    ChooseCloseBehaviour("单选框_退出", "单选框_不退出", "退出");
}

void OnGreetingOnCheckBoxClick() {
    ChooseGreeting("选择框EX1", "选择框EX2", "是");
}

void OnGreetingOffCheckBoxClick() {
    ChooseGreeting("选择框EX2", "选择框EX1", "否");
}

void OnBrowseDownloadDirButtonClick() {
    const std::string chosen = kit::ChooseFolder("选择目录");
    // A cancelled chooser keeps the field as it was.
    if (!chosen.empty()) {
        Settings().Get<kit::EditBox>("编辑框_下载目录").SetCaption(chosen);
    }
}

void OnUpdateNowButtonClick() {
    StartUpdater();
}

// Resets nothing; it only shows a message box.
void OnSettingsButton5Click() {
    kit::MessageBox("", "          内测版暂时不开放此功能...", {"确定"}, 5000);
}

void OnSettingsSaveButtonClick() {
    // Saving comes first, while the fields still stand; destroying the window then closes it and
    // lets OpenSettingsWindow return.
    SaveSettings();
    Settings().Window().Destroy();
}

void SaveSettings() {
    SettingsWindow& window = Settings();
    // Both folder fields are stored as they read now, changed or not.
    StoreSetting(config::kDownloadFolderSection, config::kFolderKey,
                 window.Get<kit::EditBox>("编辑框_下载目录").Caption());
    StoreSetting(config::kCacheFolderSection, config::kFolderKey,
                 window.Get<kit::EditBox>("编辑框_缓存目录").Caption());
    // With no device selected the stored channel stays: 0 would be the silent device.
    const int selection = window.Get<kit::ComboBox>("组合框_播放通道").Selection();
    if (selection >= 1) {
        StoreSetting(config::kOutputSection, config::kOutputChannelKey, std::to_string(selection));
    }
}
