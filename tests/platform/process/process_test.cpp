#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <thread>

#include "platform/process/process.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/sonaro-process-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Waits up to five seconds for a condition that another process brings about.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

bool ProcessGone(pid_t pid) {
    // The process may end while its status is read: the read then fails (ESRCH), which means gone too.
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    char buffer[512];
    const ssize_t length = read(fd, buffer, sizeof(buffer));
    close(fd);
    if (length <= 0) {
        return true;
    }
    // Gone, or a zombie waiting for its reaper.
    return std::string_view(buffer, static_cast<std::size_t>(length)).find(") Z") != std::string_view::npos;
}

class InstanceLockTest : public ::testing::Test {
  protected:
    void TearDown() override { process::ReleaseInstanceLock(); }
    TempFolder folder_;
};

TEST_F(InstanceLockTest, CreatesTheMarkerWithOneZeroByteAndHoldsIt) {
    const std::string path = (folder_.Path() / "sonaro.lock").string();
    EXPECT_EQ(process::AcquireInstanceLock(path), process::LockResult::Acquired);
    EXPECT_EQ(ReadAll(path), std::string(1, '\0'));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Another open of the file (as a second instance makes) cannot take the lock.
    EXPECT_EQ(process::AcquireInstanceLock(path), process::LockResult::Held);
    process::ReleaseInstanceLock();
    EXPECT_EQ(process::AcquireInstanceLock(path), process::LockResult::Acquired);
}

TEST_F(InstanceLockTest, AMarkerLeftFromAnEarlierRunIsOpenedNotRewritten) {
    const fs::path path = folder_.Path() / "sonaro.lock";
    std::ofstream(path, std::ios::binary) << "old";
    EXPECT_EQ(process::AcquireInstanceLock(path.string()), process::LockResult::Acquired);
    EXPECT_EQ(ReadAll(path), "old");
}

TEST_F(InstanceLockTest, ALockHeldByAnotherOpenFileCountsAsRunning) {
    const fs::path path = folder_.Path() / "sonaro.lock";
    const int other = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(process::AcquireInstanceLock(path.string()), process::LockResult::Held);
    close(other);
    EXPECT_EQ(process::AcquireInstanceLock(path.string()), process::LockResult::Acquired);
}

TEST_F(InstanceLockTest, NoPlaceForTheMarkerLeavesTheStartWithoutTheGuard) {
    EXPECT_EQ(process::AcquireInstanceLock((folder_.Path() / "missing" / "sonaro.lock").string()),
              process::LockResult::NoLock);
    EXPECT_EQ(process::AcquireInstanceLock(""), process::LockResult::NoLock);
}

TEST_F(InstanceLockTest, TheMarkerIsNeverALink) {
    const fs::path target = folder_.Path() / "elsewhere";
    std::ofstream(target) << "keep";
    const fs::path link = folder_.Path() / "sonaro.lock";
    fs::create_symlink(target, link);
    EXPECT_NE(process::AcquireInstanceLock(link.string()), process::LockResult::Acquired);
    EXPECT_EQ(ReadAll(target), "keep");
}

// Anything but a regular file of this user at the marker's path is never followed, never used as the lock
// and never taken for a running instance: the start is told that the marker cannot be used.
TEST_F(InstanceLockTest, AMarkerThatIsNoRegularFileOfTheUserCannotBeUsed) {
    const fs::path path = folder_.Path() / "sonaro.lock";
    const fs::path target = folder_.Path() / "elsewhere";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"dangling link", [&] { fs::create_symlink(folder_.Path() / "missing", path); }},
        {"link to a file",
         [&] {
             std::ofstream(target) << "keep";
             fs::create_symlink(target, path);
         }},
        {"link to a held lock",
         [&] {
             std::ofstream(target) << "keep";
             fs::create_symlink(target, path);
         }},
        {"folder", [&] { fs::create_directory(path); }},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        // Only root can give a file away; as another user this row is a file of that user.
        {"another user's file",
         [&] {
             std::ofstream(path) << "";
             ASSERT_EQ(
                 chown(path.c_str(), getuid() == 0 ? 12345 : getuid(), getuid() == 0 ? 12345 : getgid()), 0);
         }},
    };
    for (const Case& c : cases) {
        if (getuid() != 0 && std::string(c.name) == "another user's file") {
            continue;
        }
        SCOPED_TRACE(c.name);
        fs::remove_all(path);
        fs::remove(target);
        c.make();
        int other = -1;
        if (std::string(c.name) == "link to a held lock") {
            other = open(target.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
        }
        EXPECT_EQ(process::AcquireInstanceLock(path.string()), process::LockResult::Unusable);
        if (other >= 0) {
            close(other);
        }
        // Nothing was made or changed through it.
        EXPECT_FALSE(fs::exists(folder_.Path() / "missing"));
        if (fs::exists(target)) {
            EXPECT_EQ(ReadAll(target.string()), "keep");
        }
        process::ReleaseInstanceLock();
    }
}

TEST_F(InstanceLockTest, AStartedProgramDoesNotInheritTheLock) {
    const std::string path = (folder_.Path() / "sonaro.lock").string();
    ASSERT_EQ(process::AcquireInstanceLock(path), process::LockResult::Acquired);
    const pid_t child = process::StartProgram("/usr/bin/sleep", {"5"});
    ASSERT_GT(child, 0);
    // Once the child runs its own program, none of its open files is the lock.
    ASSERT_TRUE(WaitFor([&] {
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error).filename() == "sleep";
    }));
    bool inherited = false;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd")) {
        std::error_code error;
        inherited |= fs::read_symlink(entry.path(), error).string() == path;
    }
    EXPECT_FALSE(inherited);
    // And when this process lets go, the lock is free although the child still runs.
    process::ReleaseInstanceLock();
    EXPECT_EQ(process::AcquireInstanceLock(path), process::LockResult::Acquired);
    EXPECT_TRUE(process::EndProcess(child));
}

TEST(InstanceLockPathTest, RuntimeFolderFirstThenAPrivateTempFolder) {
    TempFolder runtime;
    chmod(runtime.Path().c_str(), 0700);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    EXPECT_EQ(process::InstanceLockPath(), (runtime.Path() / "sonaro.lock").string());

    // A runtime folder others can write to is not used; neither is a missing one.
    chmod(runtime.Path().c_str(), 0777);
    const std::string fallback = process::InstanceLockPath();
    EXPECT_EQ(
        fallback.rfind((fs::temp_directory_path() / ("sonaro-" + std::to_string(getuid()))).string(), 0), 0u)
        << fallback;
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(process::InstanceLockPath(), fallback);
    struct stat info {};
    ASSERT_EQ(stat(fs::path(fallback).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    if (saved) {
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    }
}

TEST(StartProgramTest, ArgumentsArriveVerbatimWithoutAShell) {
    TempFolder folder;
    // Characters a shell would act on stay part of the one argument.
    const fs::path file = folder.Path() / "a b;$(echo x)|'\"";
    const pid_t pid = process::StartProgram("/usr/bin/touch", {file.string()});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(file); }));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(StartProgramTest, AMissingProgramGivesMinusOne) {
    EXPECT_EQ(process::StartProgram("/nonexistent/Sonaro更新"), -1);
    EXPECT_EQ(process::StartProgram(""), -1);
}

TEST(FindProcessTest, FindsByNameAndPathAndEnds) {
    const pid_t pid = process::StartProgram("/usr/bin/sleep", {"30"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] {
        auto found = process::FindProcesses("sleep");
        return std::find(found.begin(), found.end(), pid) != found.end();
    }));
    auto byPath = process::FindProcessesByPath("/usr/bin/sleep");
    EXPECT_NE(std::find(byPath.begin(), byPath.end(), pid), byPath.end());
    EXPECT_EQ(process::FindProcess("no-such-program-here"), -1);
    EXPECT_TRUE(process::FindProcesses("").empty());
    EXPECT_TRUE(process::EndProcess(pid));
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }));
    EXPECT_FALSE(process::EndProcess(-1));
}

}  // namespace
