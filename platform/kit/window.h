#pragma once
// A skinned top-level window built from a form table. Construction builds every control of the form at its
// place (hidden); Load raises the Created event and then shows the window, as the runtime loads a form.
//
// Finding controls: Find(name) gives the control or nullptr; Get<T>(name) gives the control as T, or a
// detached stand-in of kind T (Attached() false) when the name is missing or of another kind, so a call on a
// misnamed control does nothing instead of crashing.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/controls.h"
#include "platform/kit/menu.h"
#include "platform/kit/types.h"

namespace kit {

namespace detail {
struct WindowImpl;
}

class Window {
  public:
    explicit Window(const Form& form);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Raises Created, then shows the window. Returns true (the window stands).
    bool Load();
    // Raises Created, shows the window modal over owner (may be null) and returns when it has closed.
    void LoadModal(Window* owner);
    // Hides the window for good; its controls stay readable until the object is deleted.
    void Destroy();
    bool Destroyed() const;

    Control* Find(std::string_view name) const;
    template <class T>
    T& Get(std::string_view name) {
        if (auto* found = dynamic_cast<T*>(Find(name))) {
            return *found;
        }
        return static_cast<T&>(StandIn(name, KindOf<T>()));
    }
    // Every control in the order of the form.
    std::vector<Control*> Controls() const;
    // The first skin control of the form (a stand-in when the form has none).
    SkinControl& Skin();
    // The menu of the form with this name (an empty stand-in menu when there is none).
    Menu& GetMenu(std::string_view name);

    // Window properties.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top);
    void Resize(int width, int height);
    void SetHeight(int height);
    std::string Title() const;
    void SetTitle(std::string_view title);
    bool Visible() const;
    void Show();
    void Hide();
    void Minimise();
    bool Minimised() const;
    // Restores a minimised or maximised window and moves it to the centre of the primary screen.
    void Centre();
    void SetTopMost(bool on);
    bool TopMost() const;
    void SetInTaskbar(bool on);
    bool InTaskbar() const;
    // The icon of the frame (ICO or PNG bytes); empty bytes remove it.
    void SetFrameIcon(std::string bytes);
    const std::string& FrameIcon() const;
    void SetMousePointer(Pointer pointer);
    Pointer MousePointer() const;
    // Lets the user move the window with the mouse while the left button stays down (called from a
    // left-button-down handler).
    void StartDrag();
    // True while a drag that the kit follows itself is in progress.
    bool Dragging() const;
    // Asks the window to close, as the frame's close button does: CloseRequest decides; when it allows, the
    // Destroying event runs and the window is destroyed. Returns true when it closed.
    bool RequestClose();

    // Notification-area icon: the icon's bytes (ICO, PNG) and its tip. Events arrive as TrayEvent with the
    // kind 1 (left click), 2 (left double-click), 3 (right click or context key). Empty bytes remove it.
    void SetTrayIcon(std::string bytes, std::string_view tip);
    const std::string& TrayIcon() const;
    std::string TrayTip() const;
    bool HasTrayIcon() const;
    // True while the icon really shows in the desktop's notification area: there is one, and the icon's
    // picture decoded. Only then can the icon bring a hidden window back.
    bool TrayIconShown() const;
    // Runs the tray handler as if the icon had been used.
    void RaiseTrayEvent(int kind);

    // Window events.
    void OnCreated(std::function<void()> handler);
    void OnCloseRequest(std::function<bool()> handler);
    void OnDestroying(std::function<void()> handler);
    void OnMoved(std::function<void()> handler);
    void OnTrayEvent(std::function<void(int kind)> handler);

    detail::WindowImpl& Impl() const { return *impl_; }

  private:
    template <class T>
    static Kind KindOf();
    Control& StandIn(std::string_view name, Kind kind);
    static std::unique_ptr<Control> MakeControl(std::unique_ptr<detail::ControlImpl> impl);
    std::unique_ptr<detail::WindowImpl> impl_;
};

// clang-format off
template <> inline Kind Window::KindOf<Control>() { return Kind::Label; }
template <> inline Kind Window::KindOf<PictureControl>() { return Kind::PictureBox; }
template <> inline Kind Window::KindOf<SkinControl>() { return Kind::SkinControl; }
template <> inline Kind Window::KindOf<Button>() { return Kind::Button; }
template <> inline Kind Window::KindOf<SuperButton>() { return Kind::SuperButton; }
template <> inline Kind Window::KindOf<Label>() { return Kind::Label; }
template <> inline Kind Window::KindOf<TransparentLabel>() { return Kind::TransparentLabel; }
template <> inline Kind Window::KindOf<EditBox>() { return Kind::EditBox; }
template <> inline Kind Window::KindOf<GroupBox>() { return Kind::GroupBox; }
template <> inline Kind Window::KindOf<Slider>() { return Kind::Slider; }
template <> inline Kind Window::KindOf<CheckBox>() { return Kind::CheckBox; }
template <> inline Kind Window::KindOf<RadioButton>() { return Kind::RadioButton; }
template <> inline Kind Window::KindOf<ComboBox>() { return Kind::ComboBox; }
template <> inline Kind Window::KindOf<PictureBox>() { return Kind::PictureBox; }
template <> inline Kind Window::KindOf<IconList>() { return Kind::IconList; }
template <> inline Kind Window::KindOf<MultiColumnList>() { return Kind::MultiColumnList; }
template <> inline Kind Window::KindOf<TreeList>() { return Kind::TreeList; }
template <> inline Kind Window::KindOf<ColourPicker>() { return Kind::ColourPicker; }
template <> inline Kind Window::KindOf<ProgressBar>() { return Kind::ProgressBar; }
template <> inline Kind Window::KindOf<Timer>() { return Kind::Timer; }
template <> inline Kind Window::KindOf<CommonDialog>() { return Kind::CommonDialog; }
// clang-format on

}  // namespace kit
