#pragma once
// A virtual X server (Xvfb) of one test's own: it picks a free display number itself, so parallel tests never
// share one, and it can be ended while programs still use it, as a desktop session that ends or a server that
// dies. Tests that need it skip themselves where Xvfb is not installed.
#include <sys/types.h>

#include <string>

namespace testsupport {

class XServer {
  public:
    // True when Xvfb can be started (it is on the PATH).
    static bool Installed();

    // Starts the server and waits (at most 10 s) until it takes connections.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // The display's name for DISPLAY, ":<number>".
    const std::string& Display() const { return display_; }
    // Ends the server with the signal (SIGTERM: the session ends; SIGKILL: the server dies) and waits for it.
    void End(int signal);

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport
