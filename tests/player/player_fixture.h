#pragma once
// The player's tests: a fresh program folder, a private lock folder, fresh globals and the kit's recording
// responders for every test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "platform/kit/testing.h"
#include "platform/process/process.h"
#include "player/globals.h"
#include "player/player_files.h"
#include "tests/support/png_bytes.h"
#include "tests/support/temp_folder.h"

namespace playertest {

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::EnsureApplication();
        files::SetProgramFolder(folder_.Path());
        runtime_ = folder_.Path() / "run";
        std::filesystem::create_directory(runtime_);
        chmod(runtime_.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        // The start-up probes the network before its update check: a closed local port, so it fails at once
        // and nothing leaves the machine (tests of the check point these at their own server).
        setenv("SONARO_PROBE_URL", "http://127.0.0.1:1/", 1);
        setenv("SONARO_VERSION_URL", "http://127.0.0.1:1/version", 1);
        process::ReleaseInstanceLock();
        responder_ = std::make_unique<kit::testing::Responder>();
        InitGlobals();
    }

    void TearDown() override {
        ReleaseGlobals();
        responder_.reset();
        kit::testing::ResetAll();
        process::ReleaseInstanceLock();
        files::SetProgramFolder({});
    }

    // Writes a file under the program folder (a GBK program path), making its folders.
    std::string PutFile(const std::string& gbkPath, const std::string& bytes) {
        const std::filesystem::path native = files::ToNativePath(gbkPath);
        std::filesystem::create_directories(native.parent_path());
        EXPECT_TRUE(files::WriteFile(gbkPath, bytes)) << native;
        return bytes;
    }

    // Writes a distinct picture for each skin file name and returns its bytes.
    std::string PutSkinPicture(const std::string& name, std::uint32_t rgb) {
        return PutFile(std::string(kSkinFolder) + name, testsupport::PngBytes(4, 4, rgb));
    }

    bool Exists(const std::string& gbkPath) { return std::filesystem::exists(files::ToNativePath(gbkPath)); }

    testsupport::TempFolder folder_;
    std::filesystem::path runtime_;
    std::unique_ptr<kit::testing::Responder> responder_;
};

}  // namespace playertest
