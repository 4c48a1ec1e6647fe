#pragma once
// Player tests on the test process's own X screen (Xvfb): the sound fixture once the screen is up, with the
// configuration folder in place. A test skips itself where Xvfb is missing; the windows a test opens over the
// main window close in its own tear-down, before this one's.
#include <filesystem>

#include "tests/player/sound_fixture.h"
#include "tests/support/x_screen.h"

namespace playertest {

class ScreenPlayerTest : public SoundPlayerTest {
  protected:
    void SetUp() override {
        if (!testsupport::XServer::Installed()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(testsupport::UseOwnXScreen()) << "Xvfb is installed but its screen did not come up";
        SoundPlayerTest::SetUp();
        ready_ = true;
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
    }
    void TearDown() override {
        if (ready_) {
            SoundPlayerTest::TearDown();
        }
    }

    bool ready_ = false;  // the screen is up and the player's set-up ran
};

}  // namespace playertest
