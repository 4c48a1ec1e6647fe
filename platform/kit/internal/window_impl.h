#pragma once
#include <QPointer>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/window.h"

class QEventLoop;

namespace kit::detail {

class FormWidget;

struct WindowImpl {
    Window* owner = nullptr;
    Form form;
    QPointer<FormWidget> root;
    std::vector<std::unique_ptr<Control>> controls;
    std::map<std::string, Control*, std::less<>> byName;
    std::map<std::string, std::unique_ptr<Control>, std::less<>> standIns;
    std::map<std::string, std::unique_ptr<Menu>, std::less<>> menus;
    std::unique_ptr<Menu> standInMenu;
    SkinControl* skin = nullptr;

    std::function<void()> onCreated;
    std::function<bool()> onCloseRequest;
    std::function<void()> onDestroying;
    std::function<void()> onMoved;
    std::function<void(int)> onTray;

    std::string frameIcon;
    std::string trayBytes;
    std::string trayTip;
    QPointer<QSystemTrayIcon> tray;

    bool destroyed = false;
    // Handlers of this window now running; a window deleted by one of them lets its widgets go later.
    int dispatching = 0;
    bool topMost = false;
    bool inTaskbar = true;
    Pointer pointer = Pointer::Arrow;
    // A drag that the platform cannot do itself follows the mouse here.
    bool dragging = false;
    QPoint dragOffset;
    // Where the left button last went down (screen), for drags started from its handler.
    std::optional<QPoint> lastPress;
    QEventLoop* modalLoop = nullptr;
    bool* modalWindowGone = nullptr;  // set when the window is deleted while its modal loop runs
    std::vector<QPointer<QToolButton>> captionButtons;

    // Re-reads the skin control: background, alpha, caption buttons.
    void ApplySkin();
    void LayoutCaptionButtons();
    void DragMove(const QPoint& globalPos);
    void DragEnd();
    bool Close();
};

}  // namespace kit::detail
