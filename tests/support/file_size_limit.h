#pragma once
// A disk that has no room left, for tests of writes that fail part-way: while a FileSizeLimit lives, no file
// this process writes grows past the limit, and a write beyond it fails as on a full disk (SIGXFSZ is
// ignored, so the write reports EFBIG instead of ending the process). Its end gives back the former limit
// and the signal's handling, whatever the test did meanwhile.
#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit small = before_;
        small.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit was set.
    bool Ok() const { return ok_; }

  private:
    sighandler_t oldHandler_;
    rlimit before_{};
    bool ok_ = false;
};

}  // namespace testsupport
