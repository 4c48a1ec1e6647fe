#pragma once
// The player's main window: the form with every control at its place, and the binding of its events to
// their handlers. Handlers find controls by the names of the form through Get<Kind>(name).
#include <cstdint>
#include <string_view>

#include "platform/kit/window.h"

// The form of the main window (963 x 610 at 50, 50; the start-up makes it 577 high).
const kit::Form& MainWindowForm();

// The colour (ARGB) of the play-mode pop-up: dark under the light mode pictures and their captions.
inline constexpr std::uint32_t kModePopupColour = 0xFF2B3440;

class MainWindow {
  public:
    MainWindow();

    // Loads the window: the created event runs the whole start-up, then the window shows.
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

// The main window of the running player.
MainWindow& Main();
