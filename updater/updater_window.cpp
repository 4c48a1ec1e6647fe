/*
 * Builds the updater window from a fixed form, gives the skin its minimise and close buttons, and
 * binds the created, destroying, click and tick events to the updater's handlers. The form is
 * built on first use and shared by every window made afterwards. The free functions guard code
 * that lets messages run: each checks that the window still stands before touching it.
 */
#include "updater/updater_window.h"

#include "platform/kit/runtime.h"
#include "updater/package_download.h"
#include "updater/update_check.h"
#include "updater/updater_globals.h"

const kit::Form& UpdaterWindowForm() {
    // A function-local static initialised by a lambda, so the form is built once, under C++11
    // thread-safe initialisation, and each call returns the same object.
    static const kit::Form form = [] {
        using kit::Kind;
        kit::Form f;
        f.left = 50;
        f.top = 50;
        f.width = 502;
        f.height = 412;
        f.title = "Sonaro更新";
        f.controls = {
            {Kind::SkinControl, "窗口EX1", "", 0, 0, 48, 48, ""},
            {Kind::Label, "当前版本标签", "", 30, 216, 192, 32, "正在检测当前版本"},
            {Kind::Label, "最新版本标签", "", 270, 216, 192, 32, "获取服务器最新版本"},
            {Kind::Label, "实时信息标签", "", 102, 256, 312, 32,
             "请耐心等待程序自动检测更新 不要立即操作本窗口"},
            {Kind::Label, "实时下载信息标签", "", 8, 291, 488, 32, "获取服务器最新版本"},
            // Hidden until a download starts: the percent means nothing before.
            {Kind::Label, "标签_下载进度", "", 6, 314, 90, 24, "下载进度", false},
            {Kind::ProgressBar, "进度条2", "", 8, 338, 488, 24, ""},
            {Kind::Button, "按钮EX1", "", 376, 368, 120, 40, "检测更新"},
            {Kind::Timer, "时钟1", "", 0, 0, 0, 0, ""},
        };
        return f;
    }();
    return form;
}

UpdaterWindow::UpdaterWindow() : window_(UpdaterWindowForm()) {
    using Role = kit::SkinControl::CaptionRole;
    window_.Skin().SetCaptionButtons({{"最小化", Role::Minimise}, {"关闭", Role::Close}});
    // A maximum of 100 lets the bar's value read directly as a percent.
    window_.Get<kit::ProgressBar>("进度条2").SetMaximum(100);
    window_.OnCreated(OnUpdaterWindowCreated);
    // Closing the frame ends the updater, as the button does.
    window_.OnDestroying(OnUpdaterWindowDestroying);
    window_.Get<kit::Button>("按钮EX1").On(kit::Event::Click,
                                           [](const kit::EventArgs&) { OnUpdaterButtonClick(); });
    window_.Get<kit::Timer>("时钟1").On(kit::Event::Tick,
                                        [](const kit::EventArgs&) { OnUpdaterProgressTimer(); });
}

bool UpdaterWindow::Load() {
    return window_.Load();
}

UpdaterWindow& Updater() {
    return *U().gUpdaterWindow;
}

bool UpdaterWindowStands() {
    // Short-circuit order matters: U() is reached only once the globals exist, and the window is
    // dereferenced only when the pointer is set.
    return UpdaterGlobalsExist() && U().gUpdaterWindow && !U().gUpdaterWindow->Window().Destroyed();
}

bool PumpUpdaterMessages() {
    // Pending messages may close the window, so the stand check must come after them.
    kit::DoEvents();
    return UpdaterWindowStands();
}

void RefreshUpdaterWindow() {
    if (!UpdaterWindowStands()) {
        return;
    }
    for (kit::Control* control : Updater().Window().Controls()) {
        control->Redraw();
    }
}
