#pragma once
// Helpers of the benchmarks. ProgramCopy: a benchmark's own copy of the built program folder under /tmp, with
// a private runtime folder and the offscreen platform, removed when the object goes.
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// Nanoseconds of the monotonic clock (also comparable across processes of one boot).
inline long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A copy of the program folder under /tmp with a private runtime folder, on the offscreen platform; removed
// when the object goes.
class ProgramCopy {
  public:
    // `name` becomes part of the temporary folder's name.
    explicit ProgramCopy(const std::string& name) {
        std::string pattern = "/tmp/sonaro-" + name + "-XXXXXX";
        work_ = ::mkdtemp(pattern.data());
        program_ = work_ / "Sonaro";
        const std::filesystem::path runtime = work_ / "run";
        std::filesystem::copy(SONARO_PROGRAM_DIR, program_, std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The start-up's connectivity probe and version page: a closed local port, nothing leaves the machine.
        ::setenv("SONARO_PROBE_URL", "http://127.0.0.1:1/", 1);
        ::setenv("SONARO_VERSION_URL", "http://127.0.0.1:1/version", 1);
    }
    ~ProgramCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(work_, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // The copied program folder.
    const std::filesystem::path& Program() const { return program_; }

  private:
    std::filesystem::path work_;
    std::filesystem::path program_;
};

}  // namespace bench
