/*
 * Runs the splash window. The constructor wires up two handlers: the created event, which shows a
 * randomly chosen picture, and a left-button press on the transparent label, which drags the
 * window. WriteProgress updates the status label and passes the same text to an optional listener.
 * Both handlers reach the window through `G().gSplashWindow`, so that pointer must hold this
 * window before Load runs, because Load fires the created event.
 */
#include "player/splash_window/splash_window.h"

#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/player_files.h"

const char* const kSplashPictureFolder =
    "\\configuration file\\Program skin\\ico\\Sonaro\\启动图片\\广告图\\";

namespace {

kit::Form BuildSplashWindowForm() {
    using kit::Kind;
    kit::Form form;
    form.left = 50;
    form.top = 50;
    form.width = 538;
    form.height = 418;
    form.title = "";
    form.controls = {
        {Kind::PictureBox, "图片框EX1", "", 9, 8, 520, 232, ""},
        {Kind::GroupBox, "分组框EX1", "", 9, 248, 520, 160, ""},
        {Kind::Label, "标签EX1", "分组框EX1", 31, 8, 485, 144, "正在启动"},
        {Kind::TransparentLabel, "透明标签1", "", 6, 8, 528, 408, ""},
        {Kind::SkinControl, "窗口EX1", "", 0, 0, 48, 48, ""},
    };
    return form;
}

SplashWindow& Splash() {
    return *G().gSplashWindow;
}

}  // namespace

const kit::Form& SplashWindowForm() {
    static const kit::Form form = BuildSplashWindowForm();
    return form;
}

SplashWindow::SplashWindow() : window_(SplashWindowForm()) {
    window_.OnCreated(OnSplashWindowCreated);
    // The transparent label covers almost the whole window, so pressing anywhere on the window
    // starts a drag.
    Get<kit::TransparentLabel>("透明标签1").On(kit::Event::LeftButtonDown, [](const kit::EventArgs&) {
        OnSplashMouseDown();
    });
}

bool SplashWindow::Load() {
    return window_.Load();
}

void SplashWindow::Destroy() {
    window_.Destroy();
    // Nothing shows the picture again: its bytes and decoded pixels go with the window.
    Get<kit::PictureBox>("图片框EX1").SetPicture("");
}

void SplashWindow::WriteProgress(std::string_view text) {
    kit::Label& label = Get<kit::Label>("标签EX1");
    label.SetCaption(text);
    label.Redraw();
    // The listener is optional, and an empty function is skipped.
    if (listener_) {
        listener_(std::string(text));
    }
}

void SplashWindow::SetProgressListener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
}

void OnSplashWindowCreated() {
    ShowRandomSplashPicture();
}

void ShowRandomSplashPicture() {
    const std::string folder = kSplashPictureFolder;
    // The names come back relative to the folder, which is why the folder is joined onto the
    // chosen name again below. An empty folder leaves the picture box blank.
    const std::vector<std::string> names = files::ListFiles(folder + "*.*");
    if (names.empty()) {
        return;
    }
    // Seeding from the tick count on every call makes the choice differ from one start to the
    // next.
    kit::Randomize(kit::TickCount());
    // The 1-based draw is shifted down by one to index the list.
    const std::string& chosen = names[kit::Random(1, static_cast<int>(names.size())) - 1];
    kit::PictureBox& picture = Splash().Get<kit::PictureBox>("图片框EX1");
    picture.SetPicture(files::ReadRegularFile(folder + chosen, kMaxPictureBytes));
    picture.Redraw();
}

void OnSplashMouseDown() {
    Splash().Window().StartDrag();
}
