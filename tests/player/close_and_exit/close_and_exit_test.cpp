// Closing the real main window with each stored choice, the notification-area icon and its menu, the
// saving shut-down in its order (heard on the manual clock), the greeting at start, and closes that arrive
// while the shut-down runs.
#include "player/main_window/close_and_exit.h"

#include <QTest>
#include <QToolButton>

#include "platform/kit/internal/control_impl.h"
#include "platform/kit/internal/window_impl.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/saved_settings.h"
#include "services/config/configuration.h"
#include "tests/player/sound_fixture.h"

namespace {

namespace audio = sonaro::audio;

class CloseAndExitTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        greeting_ = PutFile(kGreetingClip, Bytes(ShippedClip("萝莉音效", "我喜欢你.mp3")));
        farewell_ = PutFile(kFarewellClip, Bytes(ShippedClip("萝莉音效", "告别拜拜.mp3")));
        PutTrayIcon(ShippedTrayIcon());
        kit::testing::SetScreenSize(kit::Size{1280, 800});
    }

    // The tray icon of the start-up.
    static std::string ShippedTrayIcon() {
        return Bytes(std::string(SONARO_SOURCE_DIR) +
                     "/assets/configuration file/Program skin/ico/Sonaro/启动图片/logo/256.ico");
    }
    void PutTrayIcon(const std::string& bytes) {
        PutFile("\\configuration file\\Program skin\\ico\\Sonaro\\启动图片\\logo\\256.ico", bytes);
    }
    kit::Window& Frame() { return Main().Window(); }
    // A real click on caption button n (1 to 4) of the frame.
    void ClickCaption(int n) {
        QToolButton* button = Frame().Impl().captionButtons.at(n - 1).data();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::string StoredPlayMode() {
        return ReadConfiguration(kConfigFile, config::kPlayModeSection, config::kPlayModeKey, "<absent>");
    }
    // A song playing on the chosen device, as the playback starts one.
    void StartSong() {
        ApplyOutputDevice();
        G().gMusicStream = G().gAudioEngine->CreateStream(SongPath());
        ASSERT_NE(G().gMusicStream, 0u);
        G().gAudioEngine->SetVolume(G().gMusicStream, 1.0f);
        ASSERT_TRUE(G().gAudioEngine->Play(G().gMusicStream, true));
    }
    void StartEffect() {
        G().gEffectStream = G().gAudioEngine->CreateStream(kGreetingClip);
        ASSERT_NE(G().gEffectStream, 0u);
        ASSERT_TRUE(G().gAudioEngine->Play(G().gEffectStream, true));
    }
    // Checks that `mixed` is exactly `clip` from its start at `volume`.
    static void ExpectClip(const std::vector<int16_t>& mixed, const std::vector<int16_t>& clip,
                           double volume) {
        ASSERT_FALSE(mixed.empty());
        ASSERT_LE(mixed.size(), clip.size());
        bool sounding = false;
        for (size_t i = 0; i < mixed.size(); ++i) {
            ASSERT_LE(std::abs(mixed[i] - clip[i] * volume), 1.0) << "sample " << i;
            sounding = sounding || mixed[i] != 0;
        }
        EXPECT_TRUE(sounding) << "the clip was silent";
    }

    std::string greeting_;
    std::string farewell_;
};

// The stored choice decides what the frame's close button does; without an icon in the notification area (no
// area, or an icon picture that does not decode) the window only minimises and stays in the taskbar, so it
// can still be reached.
TEST_F(CloseAndExitTest, CloseButtonFollowsTheStoredChoice) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool notificationArea;
        bool iconDecodes;
        bool ends;
        bool hidden;
    };
    const Case cases[] = {
        {nullptr, true, true, true, false},    {"退出", true, true, true, false},
        {"", true, true, true, false},         {"不退出 ", true, true, false, true},
        {"不退出", true, true, false, true},   {"不退出", false, true, false, false},
        {"不退出", true, false, false, false}, {"不退出", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        SCOPED_TRACE(c.notificationArea ? "with a notification area" : "without one");
        SCOPED_TRACE(c.iconDecodes ? "the icon decodes" : "the icon does not decode");
        responder_->exits.clear();
        PutTrayIcon(c.iconDecodes ? ShippedTrayIcon() : std::string("not a picture"));
        if (c.stored) {
            Store(config::kCloseSection, config::kCloseKey, c.stored);
        } else {
            WriteConfiguration(kConfigFile, config::kCloseSection);
        }
        kit::testing::SetNotificationArea(c.notificationArea);
        RestartPlayer();
        ASSERT_TRUE(Frame().HasTrayIcon());
        ClickCaption(4);
        if (c.ends) {
            EXPECT_EQ(responder_->exits, std::vector<int>{0});
            EXPECT_TRUE(Frame().Destroyed());
            continue;
        }
        EXPECT_TRUE(responder_->exits.empty());
        EXPECT_FALSE(Frame().Destroyed());
        EXPECT_TRUE(Frame().Minimised());
        EXPECT_EQ(Frame().Visible(), !c.hidden);
        EXPECT_EQ(Frame().InTaskbar(), !c.hidden);
        // The icon's click brings it back, restored, centred and in the taskbar, not left on top.
        Frame().Move(5, 7);
        Frame().RaiseTrayEvent(1);
        EXPECT_TRUE(Frame().Visible());
        EXPECT_FALSE(Frame().Minimised());
        EXPECT_TRUE(Frame().InTaskbar());
        EXPECT_FALSE(Frame().TopMost());
        EXPECT_EQ(Frame().Left(), (1280 - Frame().Width()) / 2);
        EXPECT_EQ(Frame().Top(), (800 - Frame().Height()) / 2);
        EXPECT_TRUE(responder_->exits.empty());
    }
}

// The minimise caption button only minimises; the icon's double-click does nothing of its own.
TEST_F(CloseAndExitTest, MinimiseButtonAndDoubleClickOnTheIconChangeNothingElse) {
    StartPlayer();
    ClickCaption(3);
    EXPECT_TRUE(Frame().Minimised());
    EXPECT_TRUE(Frame().InTaskbar());
    Frame().RaiseTrayEvent(2);
    EXPECT_TRUE(Frame().Minimised());
    EXPECT_TRUE(responder_->menus.empty());
    EXPECT_TRUE(responder_->exits.empty());
}

// The icon's right click pops "软件菜单" at the mouse; feedback opens the support chat link, exit ends the
// program with the whole shut-down although the window was never closed.
TEST_F(CloseAndExitTest, IconMenuOpensFeedbackAndExits) {
    StartPlayer();
    kit::testing::SetMousePosition(kit::Point{600, 780});
    responder_->menuAnswers = {"使用反馈-参与反馈者有好礼送出", "退出"};
    G().gPlayMode = "列表循环";
    Frame().RaiseTrayEvent(3);
    ASSERT_EQ(responder_->menus.size(), 1u);
    EXPECT_EQ(responder_->menus[0].menu, "软件菜单");
    EXPECT_EQ(responder_->menus[0].screen, (kit::Point{600, 780}));
    EXPECT_EQ(responder_->menus[0].captions,
              (std::vector<std::string>{"使用反馈-参与反馈者有好礼送出", "退出"}));
    EXPECT_EQ(responder_->links, std::vector<std::string>{"tencent://message/?uin=800088888"});
    EXPECT_TRUE(responder_->exits.empty());

    Frame().RaiseTrayEvent(3);
    EXPECT_EQ(responder_->exits, std::vector<int>{0});
    EXPECT_EQ(StoredPlayMode(), "列表循环");
    kit::testing::SetMousePosition(std::nullopt);
}

// With the greeting on: the desktop lyrics close and both lists are written, the farewell replaces the song
// and the effect clip at once, the play mode is
// written before the wait, the farewell sounds (at 0.02) during the 2000 ms wait, then every stream stops and
// the devices are released before the exit code 0.
TEST_F(CloseAndExitTest, ShutDownWithTheFarewellInItsOrder) {
    Store(config::kGreetingSection, config::kGreetingKey, "否");
    StartPlayer();
    Store(config::kGreetingSection, config::kGreetingKey, "是");
    StartSong();
    StartEffect();
    const HSTREAM song = G().gMusicStream;
    const HSTREAM effect = G().gEffectStream;
    audio::AdvanceMilliseconds(100);
    G().gPlayMode = "随机播放";
    // Lists changed in memory since their files were last written.
    G().gDefaultListHashes = {"H1", "H2"};
    G().gDefaultListNames = {"甲 - 一", "乙 - 二"};
    G().gFavouriteHashes = {"H2"};
    G().gFavouriteNames = {"乙 - 二"};
    // The desktop lyrics are open.
    ASSERT_TRUE(G().gDesktopLyrics->Create());
    ASSERT_TRUE(G().gDesktopLyrics->IsCreated());

    std::vector<std::string> steps;
    std::vector<int16_t> heard;
    kit::testing::SetSleeper([&](int ms) {
        steps.push_back("wait " + std::to_string(ms));
        EXPECT_FALSE(G().gDesktopLyrics->IsCreated()) << "the desktop lyrics closed first";
        EXPECT_EQ(files::ReadFile(kDefaultListFile), "音乐播放器列表文件\r\nH1|甲 - 一\r\nH2|乙 - 二");
        EXPECT_EQ(files::ReadFile(kFavouritesFile), "音乐播放器列表文件\r\nH2|乙 - 二");
        EXPECT_EQ(StoredPlayMode(), "随机播放");
        EXPECT_EQ(G().gAudioEngine->IsActive(song), 0) << "the device set-up ended the song";
        EXPECT_EQ(G().gAudioEngine->IsActive(effect), 0);
        audio::StartRecording(1);
        audio::AdvanceMilliseconds(500);
        heard = audio::TakeRecording(1);
    });
    kit::testing::SetExitHandler([&](int code) {
        steps.push_back("exit " + std::to_string(code));
        // Released: nothing plays any more, on any device.
        audio::StartRecording(1);
        audio::AdvanceMilliseconds(200);
        EXPECT_TRUE(audio::TakeRecording(1).empty());
    });
    ClickCaption(4);
    EXPECT_EQ(steps, (std::vector<std::string>{"wait 2000", "exit 0"}));
    ExpectClip(heard, Decoded(farewell_), 0.02);
    EXPECT_EQ(G().gAudioEngine->IsActive(song), 0);
    EXPECT_EQ(G().gAudioEngine->IsActive(effect), 0);
    EXPECT_EQ(G().gAudioEngine->Stop(song), false) << "the song's stream is freed";
    EXPECT_EQ(G().gAudioEngine->Stop(effect), false) << "the effect's stream is freed";
}

// Without the greeting: no clip, no wait; the song is stopped and freed, and an empty play mode is written as
// an empty value (the key stays). A missing farewell clip with the greeting on still waits the 2000 ms.
TEST_F(CloseAndExitTest, ShutDownWithoutTheFarewellAndWithItsClipMissing) {
    for (const char* greeting : std::vector<const char*>{"否", nullptr, "是"}) {
        SCOPED_TRACE(greeting ? greeting : "(none)");
        responder_->exits.clear();
        responder_->sleeps.clear();
        if (greeting) {
            Store(config::kGreetingSection, config::kGreetingKey, greeting);
        } else {
            WriteConfiguration(kConfigFile, config::kGreetingSection);
        }
        if (greeting && std::string(greeting) == "是") {
            ASSERT_TRUE(files::DeleteFile(kFarewellClip));
        }
        Store(config::kPlayModeSection, config::kPlayModeKey, "单曲循环");
        RestartPlayer();
        StartSong();
        const HSTREAM song = G().gMusicStream;
        G().gPlayMode.clear();
        audio::StartRecording(1);
        Frame().RequestClose();
        EXPECT_EQ(responder_->exits, std::vector<int>{0});
        EXPECT_EQ(responder_->sleeps,
                  greeting && std::string(greeting) == "是" ? std::vector<int>{2000} : std::vector<int>{});
        EXPECT_EQ(G().gAudioEngine->Stop(song), false);
        audio::AdvanceMilliseconds(100);
        EXPECT_TRUE(audio::TakeRecording(1).empty()) << "nothing sounds after the shut-down";
        const std::string file = files::ReadFile(kConfigFile);
        EXPECT_NE(file.find("当前使用模式=\r\n"), std::string::npos) << file;
        EXPECT_EQ(StoredPlayMode(), "");
    }
}

// Closes and the icon's exit that arrive while the shut-down runs (a handler that let messages run) do not
// run it a second time: one wait, one exit.
TEST_F(CloseAndExitTest, ClosesDuringTheShutDownDoNotRunItAgain) {
    Store(config::kGreetingSection, config::kGreetingKey, "是");
    StartPlayer();
    responder_->menuAnswers = {"退出"};
    kit::testing::SetSleeper([&](int ms) {
        responder_->sleeps.push_back(ms);
        EXPECT_FALSE(Frame().RequestClose());
        Frame().RaiseTrayEvent(3);
        OnExitMenuClick();
    });
    EXPECT_TRUE(Frame().RequestClose());
    EXPECT_EQ(responder_->sleeps, std::vector<int>{2000});
    EXPECT_EQ(responder_->exits, std::vector<int>{0});
}

// The greeting at start: only with "是", the clip from its start at 0.02 on the chosen device.
TEST_F(CloseAndExitTest, GreetingPlaysAtStartOnlyWhenEnabled) {
    for (const char* greeting : std::vector<const char*>{"是", "否", nullptr}) {
        SCOPED_TRACE(greeting ? greeting : "(none)");
        if (greeting) {
            Store(config::kGreetingSection, config::kGreetingKey, greeting);
        } else {
            WriteConfiguration(kConfigFile, config::kGreetingSection);
        }
        // A fresh sound layer, as for a new process: the last start's greeting does not carry over.
        audio::UseManualClock({"Speakers", "Headphones", "USB"});
        RestartPlayer();
        audio::StartRecording(1);
        audio::AdvanceMilliseconds(400);
        const std::vector<int16_t> heard = audio::TakeRecording(1);
        if (greeting && std::string(greeting) == "是") {
            ExpectClip(heard, Decoded(greeting_), 0.02);
        } else {
            EXPECT_TRUE(heard.empty() || Silent(heard));
        }
    }
}

// A press on the artist picture starts moving the window with the mouse.
TEST_F(CloseAndExitTest, PressOnTheArtistPictureDragsTheWindow) {
    StartPlayer();
    kit::TransparentLabel& label = Main().Get<kit::TransparentLabel>("透明标签1");
    QWidget* widget = label.Impl().widget.data();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(Frame().Dragging());
    QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
    EXPECT_TRUE(Frame().Dragging());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace
