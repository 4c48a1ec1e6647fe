#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/process/process.h"

namespace process {

namespace {

int gLockFd = -1;

// A folder we may keep the lock in: a real folder (not a link), ours, not writable by others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string InstanceLockPath() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && IsPrivateFolder(runtime)) {
        return std::string(runtime) + "/sonaro.lock";
    }
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        temp = "/tmp";
    }
    const std::string folder = (temp / ("sonaro-" + std::to_string(getuid()))).string();
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder + "/sonaro.lock" : std::string();
}

LockResult AcquireInstanceLock(const std::string& path) {
    if (path.empty()) {
        return LockResult::NoLock;
    }
    // Never through a link (O_NOFOLLOW fails on any link, dangling or not), and never waiting on a FIFO.
    const int fd =
        open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        // A missing folder leaves the start without the guard; anything else at the path cannot be used.
        return errno == ENOENT ? LockResult::NoLock : LockResult::Unusable;
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != getuid()) {
        close(fd);
        return LockResult::Unusable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return LockResult::Held;
    }
    if (opened.st_size == 0) {
        const char zero = 0;
        (void)!write(fd, &zero, 1);
    }
    if (gLockFd >= 0) {
        close(gLockFd);
    }
    gLockFd = fd;
    return LockResult::Acquired;
}

void ReleaseInstanceLock() {
    if (gLockFd >= 0) {
        close(gLockFd);
        gLockFd = -1;
    }
}

}  // namespace process
