/*
 * Binds one layered window to the DesktopLyricsWindow object and looks after its life, geometry
 * and behaviour flags. Create works out the geometry from the desktop work area, builds the window
 * and passes it to Attach. Attach hooks the mouse, close and end-session callbacks and prepares
 * the drawing resources. The callbacks read three numbers stored as window properties: the hook
 * mark, the drag-move flag and the no-close flag. With no live window, almost every operation does
 * nothing or returns zero, false or null.
 */
#include "services/desktop_lyrics/desktop_lyrics_window.h"

#include <algorithm>

namespace {

// The height Create uses when none is given; width_ and height_ later set the size of every drawn
// frame.
constexpr int kDefaultHeight = 150;

}  // namespace

// The drawing starts with the first window: nothing to start here.
void StartGdiplusOnce() {}

void RegisterLyricsWindowClass() {
    StartGdiplusOnce();
}

DesktopLyricsWindow::DesktopLyricsWindow() = default;
DesktopLyricsWindow::~DesktopLyricsWindow() = default;

// Example: with a work area of left 0, right 1920, bottom 1040 and no arguments, the window is
// 1920 by 150 at x 0, y 890; with a width of 800, x becomes 560.
bool DesktopLyricsWindow::Create(std::optional<int> width, std::optional<int> height) {
    if (IsCreated()) {
        return false;
    }
    const drawing::Rect area = drawing::WorkArea();
    width_ = width.value_or(area.right - area.left);
    height_ = height.value_or(kDefaultHeight);
    // Centred across the work area's width and standing on its bottom edge; the left edge of the work area
    // is not added, as the window has always been placed.
    drawing::LayeredWindow::Options options;
    options.title = kLyricsWindowClass;
    options.x = (area.right - area.left - width_) / 2;
    options.y = area.bottom - height_;
    options.width = width_;
    options.height = height_;
    options.topmost = true;
    options.tool = true;
    options.visible = true;
    std::unique_ptr<drawing::LayeredWindow> window = drawing::LayeredWindow::Create(options);
    if (!window) {
        return false;
    }
    if (!Attach(std::move(window))) {
        return false;
    }
    // Called only after Attach, because SetDragMove writes its property on window_ and needs a
    // live window.
    SetDragMove(true);
    return true;
}

bool DesktopLyricsWindow::Attach(std::unique_ptr<drawing::LayeredWindow> window) {
    if (!window || !window->IsWindow() || IsCreated()) {
        return false;
    }
    // The callbacks below capture this, so the object must outlive the window's messages.
    window_ = std::move(window);
    // The window's messages come here once; a window that carries the mark already is not bound twice.
    if (window_->Property(kPrevWndProcProperty) == 0) {
        window_->OnMouse([this](drawing::MouseMessage message) { OnLyricsWndMouse(message); });
        window_->OnCloseRequest([this] { return OnLyricsWndClose(); });
        window_->OnEndSession([this] { OnLyricsWndQueryEndSession(); });
        // The mark is written after the callbacks are bound, so a later Attach of the same window
        // sees it and skips the binding.
        window_->SetProperty(kPrevWndProcProperty, 1);
    }
    // Only the first call sets the defaults, because InitResources guards itself; a window created
    // again keeps the font, colours and shadow set earlier.
    InitResources();
    return true;
}

bool DesktopLyricsWindow::Destroy() {
    if (!window_) {
        return false;
    }
    const bool destroyed = window_->Destroy();
    // window_ is released even when the destroy reports failure, so a later Create is not refused
    // by IsCreated.
    window_.reset();
    return destroyed;
}

void DesktopLyricsWindow::OnLyricsWndMouse(drawing::MouseMessage message) {
    // The drag starts only while the HitMove property is non-zero, which Create turns on through
    // SetDragMove.
    if (message == drawing::MouseMessage::LeftButtonDown && window_ &&
        window_->Property(kHitMoveProperty) != 0) {
        window_->StartDragMove();
    }
}

bool DesktopLyricsWindow::OnLyricsWndClose() {
    // True lets the close go ahead: this happens when there is no window or the NoClose property
    // is 0.
    return !window_ || window_->Property(kNoCloseProperty) == 0;
}

void DesktopLyricsWindow::OnLyricsWndQueryEndSession() {
    // The session ends: the window must let itself be closed.
    if (window_) {
        // Clearing NoClose makes OnLyricsWndClose return true for the close that follows.
        window_->SetProperty(kNoCloseProperty, 0);
    }
}

void DesktopLyricsWindow::Show() {
    if (IsCreated()) {
        window_->Show();
    }
}

void DesktopLyricsWindow::Hide() {
    if (IsCreated()) {
        window_->Hide();
    }
}

// Example: a window at (100, 200), 800 by 150, given only y 50 moves to (100, 50) and keeps its
// size; given only a width of 600, it stays in place and becomes 600 by 150.
void DesktopLyricsWindow::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                               std::optional<int> height, bool noRedraw) {
    (void)noRedraw;  // the window shows its last picture either way
    if (!IsCreated()) {
        return;
    }
    const drawing::Rect rect = window_->WindowRect();
    const bool move = x || y;
    const bool size = width || height;
    if (!move && !size) {
        return;
    }
    window_->SetGeometry(move ? x.value_or(rect.left) : rect.left, move ? y.value_or(rect.top) : rect.top,
                         size ? width.value_or(rect.right - rect.left) : rect.right - rect.left,
                         size ? height.value_or(rect.bottom - rect.top) : rect.bottom - rect.top);
}

int DesktopLyricsWindow::GetWidth() const {
    // Without a window the empty Rect gives a width of 0; GetHeight works the same way.
    const drawing::Rect rect = IsCreated() ? window_->WindowRect() : drawing::Rect{};
    return rect.right - rect.left;
}

int DesktopLyricsWindow::GetHeight() const {
    const drawing::Rect rect = IsCreated() ? window_->WindowRect() : drawing::Rect{};
    return rect.bottom - rect.top;
}

int DesktopLyricsWindow::GetTop() const {
    return IsCreated() ? window_->WindowRect().top : 0;
}

int DesktopLyricsWindow::GetLeft() const {
    return IsCreated() ? window_->WindowRect().left : 0;
}

drawing::LayeredWindow* DesktopLyricsWindow::GetHandle() const {
    return IsCreated() ? window_.get() : nullptr;
}

bool DesktopLyricsWindow::IsCreated() const {
    return window_ && window_->IsWindow();
}

bool DesktopLyricsWindow::SetTopmost(bool on) {
    if (!IsCreated()) {
        return false;
    }
    window_->SetTopmost(on);
    return true;
}

void DesktopLyricsWindow::SetDragMove(bool on) {
    if (IsCreated()) {
        window_->SetProperty(kHitMoveProperty, on ? 1 : 0);
    }
}

void DesktopLyricsWindow::SetNoClose(bool on) {
    if (IsCreated()) {
        window_->SetProperty(kNoCloseProperty, on ? 1 : 0);
    }
}
