#pragma once
// The updater's one window: the form with every control at its place, and its events bound to their handlers.
#include <string_view>

#include "platform/kit/window.h"

// The form of the updater window (502 x 412 at 50, 50).
const kit::Form& UpdaterWindowForm();

class UpdaterWindow {
  public:
    UpdaterWindow();

    // Loads the window not modal: the created event runs the check, then the window shows.
    bool Load();

    kit::Window& Window() { return window_; }
    template <class T>
    T& Get(std::string_view name) {
        return window_.Get<T>(name);
    }

  private:
    kit::Window window_;
};

// The updater's window; UpdaterWindowStands must be true.
UpdaterWindow& Updater();
// True while the window exists and has not been destroyed (a handler that let messages run checks it before
// it touches a control again).
bool UpdaterWindowStands();
// Lets pending messages run; false when the window was closed meanwhile, so the caller touches it no more.
bool PumpUpdaterMessages();
// Redraws every control at once.
void RefreshUpdaterWindow();
