#pragma once
// HOME points at another folder for the life of one object, and no desktop settings of the machine's user
// are read meanwhile; the user's own HOME comes back however the test ends.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class ScopedHome {
  public:
    explicit ScopedHome(const std::filesystem::path& home) {
        if (const char* saved = std::getenv("HOME")) {
            savedHome_ = saved;
            hadHome_ = true;
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }
    ~ScopedHome() {
        if (hadHome_)
            setenv("HOME", savedHome_.c_str(), 1);
        else
            unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

  private:
    std::string savedHome_;
    bool hadHome_ = false;
};

}  // namespace testsupport
