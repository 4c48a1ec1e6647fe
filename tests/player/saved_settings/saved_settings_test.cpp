// Saved settings and output devices on the real main window: what the start-up applies from the
// configuration file, which device a song or pad then plays on, and values stored by other windows read
// back at the next start.
#include "player/main_window/saved_settings.h"

#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

#include "platform/profile/profile.h"
#include "player/main_window/skin_pictures.h"
#include "services/config/configuration.h"
#include "tests/player/sound_fixture.h"

namespace {

namespace audio = sonaro::audio;

class SavedSettingsTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        // Distinct pictures, so a test sees which one a button shows.
        std::uint32_t colour = 0x102030;
        for (const char* name : {"词显白.png", "词禁白.png", "单曲播放白.png", "单曲循环白.png",
                                 "顺序播放白.png", "列表循环白.png", "随机播放白.png", "列表循环黑.png"}) {
            PutSkinPicture(name, colour += 0x050505);
        }
    }
    kit::ComboBox& Devices() { return Main().Get<kit::ComboBox>("组合框_播放通道"); }
    kit::SkinControl& Skin() { return Main().Window().Skin(); }
};

TEST_F(SavedSettingsTest, FreshInstallation) {
    StartPlayer();
    ASSERT_EQ(Devices().ItemCount(), 3);
    EXPECT_EQ(Devices().ItemText(1), "Speakers");
    EXPECT_EQ(Devices().ItemText(3), "USB");
    EXPECT_EQ(Devices().ItemValue(3), 3);
    EXPECT_EQ(Devices().Selection(), 1);
    EXPECT_EQ(G().gDeviceCounter, 129) << "the listing ran over all 128 numbers";

    EXPECT_EQ(Main().Get<kit::Slider>("滑块条_音量").Position(), 0);
    EXPECT_EQ(G().gPlayMode, "");
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_播放模式").Picture(), ReadSkinPicture("列表循环白.png"));
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), ReadSkinPicture("词禁白.png"));
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), 255);
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 255);
    EXPECT_EQ(Skin().Alpha(), 255);
    EXPECT_EQ(Skin().Look(), 7);
    EXPECT_EQ(Skin().BackgroundColour(), 0xFF00A4F7u) << "the form's colour stays when none is stored";

    ApplyOutputDevice();
    EXPECT_EQ(Devices().Selection(), 1);
    EXPECT_EQ(BASS_GetDevice(), 1u);
    // Nothing but the version key was written.
    EXPECT_EQ(ReadConfiguration(kConfigFile, "Sonaro音量", "当前使用音量", "<none>"), "<none>");
    EXPECT_EQ(ReadConfiguration(kConfigFile, "音频输出", "当前使用通道", "<none>"), "<none>");
}

TEST_F(SavedSettingsTest, StoredChannelPicksTheDeviceThatSoundsBeforeEverySong) {
    Store("音频输出", "当前使用通道", "3");
    StartPlayer();
    EXPECT_EQ(Devices().Selection(), 1) << "the start-up only lists";
    ApplyOutputDevice();
    EXPECT_EQ(Devices().Selection(), 3);
    EXPECT_EQ(BASS_GetDevice(), 3u);

    audio::StartRecording(1);
    audio::StartRecording(3);
    HSTREAM song = G().gAudioEngine->CreateStream(SongPath());
    ASSERT_NE(song, 0u);
    ASSERT_TRUE(G().gAudioEngine->Play(song, true));
    audio::AdvanceMilliseconds(100);
    const std::vector<int16_t> onThree = audio::TakeRecording(3);
    ASSERT_EQ(onThree.size(), 2u * 4410);
    EXPECT_FALSE(Silent(onThree));
    EXPECT_TRUE(audio::TakeRecording(1).empty()) << "device 1 was not set up";

    // The next set-up ends the song, also on the same device.
    ApplyOutputDevice();
    EXPECT_EQ(G().gAudioEngine->IsActive(song), 0);
    EXPECT_EQ(G().gAudioEngine->GetLength(song), -1);
}

TEST_F(SavedSettingsTest, EmptyOrImpossibleChannels) {
    Store("音频输出", "当前使用通道", "");
    StartPlayer();
    Devices().SetSelection(2);
    ApplyOutputDevice();
    EXPECT_EQ(Devices().Selection(), 2) << "an empty value leaves the list's selection";
    EXPECT_EQ(BASS_GetDevice(), 2u);

    for (const char* stored : {"9", "0", "-1", "abc"}) {
        Store("音频输出", "当前使用通道", stored);
        ApplyOutputDevice();
        EXPECT_EQ(Devices().Selection(), 0) << stored;
        // No device is set up, so nothing plays (and nothing crashes).
        EXPECT_EQ(G().gAudioEngine->CreateStream(SongPath()), 0u) << stored;
    }
}

TEST_F(SavedSettingsTest, VolumeAndTransparencies) {
    struct Case {
        const char* volume;
        int position;
        const char* panels;
        int panelValue;
        const char* alpha;
        int alphaValue;
    };
    const Case cases[] = {
        {"37", 37, "100", 100, "200", 200},
        // Not a number: 0 (full volume, fully transparent panels); the window keeps the lowest alpha the
        // skin window's slider can set, so it never vanishes.
        {"abc", 0, "abc", 0, "abc", 50},
        {"100", 100, "0", 0, "305", 255},  // older skin windows stored their slider + 50
        {"250", 100, "999", 255, "-4", 50},
        {"-5", 0, "12x", 12, "", 50},
        {"0", 0, "255", 255, "49", 50},
        {"0", 0, "255", 255, "50", 50},
    };
    bool first = true;
    for (const Case& c : cases) {
        Store("Sonaro音量", "当前使用音量", c.volume);
        Store("透明度", "列表透明度", c.panels);
        Store("透明度", "皮肤透明度", c.alpha);
        if (first) {
            StartPlayer();
            first = false;
        } else {
            RestartPlayer();
        }
        kit::Slider& volume = Main().Get<kit::Slider>("滑块条_音量");
        EXPECT_EQ(volume.Position(), c.position) << c.volume;
        EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_列表和歌词").Transparency(), c.panelValue) << c.panels;
        EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), c.panelValue) << c.panels;
        EXPECT_EQ(Skin().Alpha(), c.alphaValue) << c.alpha;
    }
}

TEST_F(SavedSettingsTest, PlayModesAndDesktopLyricsButton) {
    const char* modes[] = {"单曲播放", "单曲循环", "顺序播放", "列表循环", "随机播放"};
    bool first = true;
    for (const char* mode : modes) {
        Store("Sonaro播放模式", "当前使用模式", mode);
        Store("桌面歌词", "开关选项", "词显");
        if (first) {
            StartPlayer();
            first = false;
        } else {
            RestartPlayer();
        }
        EXPECT_EQ(G().gPlayMode, mode);
        EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_播放模式").Picture(),
                  ReadSkinPicture(std::string(mode) + "白.png"))
            << mode;
        EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), ReadSkinPicture("词显白.png"));
    }
    for (const char* other : {"", "列表", "foo"}) {
        Store("Sonaro播放模式", "当前使用模式", other);
        Store("桌面歌词", "开关选项", "开");
        RestartPlayer();
        EXPECT_EQ(G().gPlayMode, "") << other;
        EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_播放模式").Picture(),
                  ReadSkinPicture("列表循环白.png"));
        EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), ReadSkinPicture("词禁白.png"));
    }
    Store("桌面歌词", "开关选项", "词禁");
    RestartPlayer();
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), ReadSkinPicture("词禁白.png"));
}

TEST_F(SavedSettingsTest, PictureLookWinsOverColour) {
    const std::string picture = PutFile("\\pictures\\背景.png", testsupport::PngBytes(8, 8, 0x336699));
    // A full path of the system, as the skin window stores it.
    const std::string absolute = folder_.Path().string() + "/pictures/背景.png";
    Store("窗口皮肤", "皮肤", absolute.c_str());
    Store("窗口皮肤", "底色", "-16734985");
    StartPlayer();
    EXPECT_EQ(Skin().Look(), 3);
    EXPECT_EQ(Skin().BackgroundColour(), 0u);
    EXPECT_EQ(Skin().BackgroundPicture(), picture);

    // Without a picture the stored colour gives the colour look.
    WriteConfiguration(kConfigFile, "窗口皮肤", "皮肤");
    Store("窗口皮肤", "底色", "-16777216");
    RestartPlayer();
    EXPECT_EQ(Skin().Look(), 7);
    EXPECT_EQ(Skin().BackgroundColour(), 0xFF000000u);

    // A stored picture that no longer exists: the picture look with no picture.
    Store("窗口皮肤", "皮肤", "\\pictures\\gone.png");
    RestartPlayer();
    EXPECT_EQ(Skin().Look(), 3);
    EXPECT_EQ(Skin().BackgroundPicture(), "");
}

// A stored picture path may name anything; only a regular file within a picture's bound is read, so the
// start-up never hangs on a FIFO or an endless device, nor reads a huge file into memory.
TEST_F(SavedSettingsTest, AStoredPictureThatIsNoPictureFileLeavesThePictureLookEmpty) {
    const std::filesystem::path fifo = folder_.Path() / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path sparse = folder_.Path() / "huge.png";
    { std::ofstream(sparse.string(), std::ios::binary).put('x'); }
    ASSERT_EQ(truncate(sparse.c_str(), std::int64_t{3} << 30), 0);  // 3 GiB, mostly holes
    const std::filesystem::path link = folder_.Path() / "zero.png";
    std::filesystem::create_symlink("/dev/zero", link);
    for (const std::string& stored :
         {std::string("/dev/zero"), fifo.string(), sparse.string(), link.string(), folder_.Path().string()}) {
        SCOPED_TRACE(stored);
        Store("窗口皮肤", "皮肤", stored.c_str());
        RestartPlayer();
        EXPECT_EQ(Skin().Look(), 3);
        EXPECT_EQ(Skin().BackgroundPicture(), "");
    }
}

TEST_F(SavedSettingsTest, ValuesStoredByOtherWindowsAreReadAtTheNextStart) {
    StartPlayer();
    EXPECT_EQ(Main().Get<kit::Slider>("滑块条_音量").Position(), 0);
    // What the volume slider, the exit, the settings and skin windows write while the player runs.
    WriteConfiguration(kConfigFile, "Sonaro音量", "当前使用音量", "42");
    WriteConfiguration(kConfigFile, "Sonaro播放模式", "当前使用模式", "顺序播放");
    WriteConfiguration(kConfigFile, "音频输出", "当前使用通道", "2");
    WriteConfiguration(kConfigFile, "透明度", "列表透明度", "180");
    RestartPlayer();
    EXPECT_EQ(Main().Get<kit::Slider>("滑块条_音量").Position(), 42);
    EXPECT_EQ(Main().Get<kit::Slider>("滑块条_音量").FilledValue(), 42);
    EXPECT_EQ(G().gPlayMode, "顺序播放");
    EXPECT_EQ(Main().Get<kit::GroupBox>("分组框_底部").Transparency(), 180);
    ApplyOutputDevice();
    EXPECT_EQ(BASS_GetDevice(), 2u);
    const std::string file = files::ReadFile(kConfigFile);
    EXPECT_NE(file.find("[音频输出]\r\n当前使用通道=2\r\n"), std::string::npos) << file;
}

}  // namespace
