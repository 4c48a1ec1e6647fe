#pragma once
// Player tests with sound: the player's fixture plus the sound layer on the manual clock with named devices,
// the real main window started as the program starts it, and helpers to read what a device mixed.
#include <string>
#include <vector>

#include "platform/audio/audio_control.h"
#include "player/main_window/main_window.h"
#include "services/config/configuration.h"
#include "tests/player/player_fixture.h"
#include "tests/support/fixtures.h"

namespace playertest {

class SoundPlayerTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        sonaro::audio::UseManualClock({"Speakers", "Headphones", "USB"});
    }
    void TearDown() override {
        PlayerTest::TearDown();
        sonaro::audio::Shutdown();
    }

    // Creates and loads the main window: its creation runs the whole start-up.
    void StartPlayer() {
        G().gMainWindow = std::make_unique<MainWindow>();
        ASSERT_TRUE(G().gMainWindow->Load());
    }

    // Ends the running player's window and state and starts it again on the same program folder.
    void RestartPlayer() {
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
        StartPlayer();
    }

    // Stores a setting as another window would, making the configuration folder first when it is missing.
    void Store(const char* section, const char* key, const char* value) {
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        WriteConfiguration(kConfigFile, section, key, value);
    }
    // A stored setting as the next reader finds it ("<none>" when it is not stored).
    std::string Stored(const char* section, const char* key) {
        return ReadConfiguration(kConfigFile, section, key, "<none>");
    }
    // The configuration file's bytes as they stand on disk.
    std::string ConfigBytes() { return files::ReadFile(kConfigFile); }

    // The bytes of a file at a GBK path (absolute or a program path); the file must be there.
    static std::string Bytes(const std::string& gbkPath) {
        std::string bytes = files::ReadFile(gbkPath);
        EXPECT_FALSE(bytes.empty()) << "cannot read " << gbkPath;
        return bytes;
    }
    static std::string SongPath() { return testsupport::FixturePath("audio/tone_cbr.mp3"); }
    // A clip that ships with the program (a GBK absolute path; the repository's path is ASCII).
    static std::string ShippedClip(const std::string& category, const std::string& name) {
        return std::string(SONARO_SOURCE_DIR) + "/assets/Sound/" + category + "/" + name;
    }
    static std::vector<int16_t> Decoded(const std::string& bytes) { return sonaro::audio::DecodeMp3(bytes); }

    static bool Silent(const std::vector<int16_t>& samples) {
        for (int16_t s : samples) {
            if (s != 0) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace playertest
