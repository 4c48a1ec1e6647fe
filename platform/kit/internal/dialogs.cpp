#include "platform/kit/internal/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace kit::detail {

namespace {

// A window the user can see and that a dialog can stand over: no tooltip, menu or splash of the toolkit.
bool CanOwn(const QWidget* window) {
    if (window == nullptr || !window->isWindow() || !window->isVisible() || window->isMinimized()) {
        return false;
    }
    const Qt::WindowType type = window->windowType();
    return type != Qt::ToolTip && type != Qt::Popup && type != Qt::SplashScreen;
}

bool OnTop(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

QWidget* DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget(); CanOwn(modal)) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow(); CanOwn(active)) {
        return active;
    }
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!CanOwn(window) || window->testAttribute(Qt::WA_ShowWithoutActivating)) {
            continue;  // a window that never takes the keyboard (the desktop lyrics) owns no dialog
        }
        if (found == nullptr || (OnTop(window) && !OnTop(found))) {
            found = window;
        }
    }
    return found;
}

Qt::WindowFlags DialogFlags(const QWidget* owner) {
    Qt::WindowFlags flags = Qt::Dialog;
    bool onTop = owner != nullptr && OnTop(owner->window());
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        onTop = onTop || (CanOwn(window) && OnTop(window));
    }
    if (onTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

void RaiseWhenShown(QWidget& dialog) {
    struct Raiser : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                auto* window = static_cast<QWidget*>(watched);
                // Once the window system has the window: raising it before it is mapped does nothing.
                QTimer::singleShot(0, window, [window] {
                    window->raise();
                    window->activateWindow();
                });
            }
            return QObject::eventFilter(watched, event);
        }
    };
    dialog.installEventFilter(new Raiser(&dialog));
}

}  // namespace kit::detail
