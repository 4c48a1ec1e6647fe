#pragma once
// The settings window: five tabs (general, folders, hotkeys, update, audio). The general tab's choices are
// written the moment they are clicked; the two folders and the output device only by "应用", which then
// closes the window. The second caption button of the main window opens it, modal and always on top.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/kit/window.h"

// The form of the settings window (554 x 469 at 50, 50).
const kit::Form& SettingsWindowForm();

class SettingsWindow {
  public:
    SettingsWindow();

    // Loads the window without a modal loop: the created event runs, then the window shows.
    bool Load();

    kit::Window& Window() { return window_; }
    template <class T>
    T& Get(std::string_view name) {
        return window_.Get<T>(name);
    }

  private:
    void AttachHandlers();
    kit::Window window_;
};

// Opens the settings window modal over the main window; returns when it has closed.
void OpenSettingsWindow();
// The open settings window.
SettingsWindow& Settings();

// The advice text of the audio tab.
std::string AudioAdviceText();
// A byte count as the folders tab shows it: megabytes rounded half away from zero to two decimals, without
// trailing zeros, followed by "MB" ("3.5MB", "10MB", "0MB").
std::string CacheSizeText(unsigned long long bytes);
// The total size in bytes of the regular files in a folder and its subfolders (links not followed); 0 when
// the folder is missing or cannot be read. The walk runs on the window thread and the folder is the user's
// choice (it may be a whole home folder): it counts at most `maxEntries` entries, the sum so far standing for
// the rest.
inline constexpr std::size_t kFolderSizeMaxEntries = 200000;
unsigned long long FolderSize(std::string_view gbkPath, std::size_t maxEntries = kFolderSizeMaxEntries);

// The handlers, by the events of the form.
void OnSettingsWindowCreated();
void ListSettingsOutputDevices();
void ShowGeneralTab();
void ShowDirectoryTab();
void ShowHotkeyTab();
void ShowUpdateTab();
void ShowAudioTab();
void LayoutTabsAndLoadGeneralSettings();
void OnKeepRunningRadioClick();
void OnExitOnCloseRadioClick();
void OnGreetingOnCheckBoxClick();
void OnGreetingOffCheckBoxClick();
void OnBrowseDownloadDirButtonClick();
void OnUpdateNowButtonClick();
void OnSettingsButton5Click();
void OnSettingsSaveButtonClick();
void SaveSettings();
