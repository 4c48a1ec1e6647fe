#pragma once
// The real player run as a process of a test's own: a copy of the program folder as shipped, and a runtime
// folder for its single-instance lock, both inside the test's folder, so no test locks out or ends another's
// player.
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>

namespace playertest {

// Copies the program file, and the shipped folders named ("Sound", "configuration file"), into
// <folder>/Sonaro and gives that folder back. A copy, not a link: the program folder is where the running
// file really lies.
inline std::filesystem::path CopyProgramFolder(const std::filesystem::path& folder,
                                               std::initializer_list<const char*> shippedFolders = {}) {
    namespace fs = std::filesystem;
    const fs::path program = folder / "Sonaro";
    fs::create_directories(program);
    const fs::path shipped = SONARO_PROGRAM_DIR;
    fs::copy_file(shipped / "Sonaro", program / "Sonaro");
    for (const char* name : shippedFolders)
        fs::copy(shipped / name, program / name, fs::copy_options::recursive);
    return program;
}

// Makes <folder>/run, open to its owner only, as a runtime folder is, and gives it back.
inline std::filesystem::path PrivateRuntimeFolder(const std::filesystem::path& folder) {
    const std::filesystem::path runtime = folder / "run";
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    return runtime;
}

}  // namespace playertest
