#pragma once
// A window manager (openbox) on a test's own X server, for tests where the stacking of windows matters, and
// the stacking as the window manager keeps it. Tests that need it skip themselves where openbox is missing.
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess;

class WindowManager {
  public:
    // True when openbox and xprop can be started (they are on the PATH).
    static bool Installed();

    // Starts openbox on the display and waits (at most 10 s) until it manages the screen.
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return managing_; }

  private:
    std::unique_ptr<ChildProcess> process_;
    bool managing_ = false;
};

// The windows the window manager manages on the display, from the bottom of the stack to the top, as it lists
// them in the root window's _NET_CLIENT_LIST_STACKING; empty when the list cannot be read within 5 s.
std::vector<unsigned long> StackingOrder(const std::string& display);

}  // namespace testsupport
