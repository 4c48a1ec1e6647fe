// The effect board on the real main window: categories and pads from the folders, clips played beside the
// music on the chosen device (read back from what the device mixed), the stop button, the import through
// the file dialog, the menus, and clicks that arrive while a click lets messages run.
#include "player/main_window/effect_pads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <fstream>
#include <set>

#include "platform/kit/internal/control_impl.h"
#include "platform/kit/tooltip.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "services/config/configuration.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/gbk_walk.h"

namespace {

namespace audio = sonaro::audio;

class EffectPadsTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        PutSkinPicture("音效按钮.png", 0x4488cc);
        ding_ = PutFile("\\Sound\\热门音效\\叮.mp3", Bytes(ShippedClip("热门音效", "叮.mp3")));
        applause_ = PutFile("\\Sound\\热门音效\\掌声.mp3", Bytes(ShippedClip("热门音效", "掌声.mp3")));
        rain_ = PutFile("\\Sound\\气氛音效\\下雨.mp3", Bytes(ShippedClip("气氛音效", "下雨.mp3")));
        std::filesystem::create_directories(files::ToNativePath("\\Sound\\自定义音效"));
    }

    kit::IconList& Grid() { return Main().Get<kit::IconList>("图标列表框_音效容器"); }
    std::vector<std::string> Pads() {
        std::vector<std::string> texts;
        for (int i = 1; i <= Grid().ItemCount(); ++i) {
            texts.push_back(Grid().ElementText(i, 2));
        }
        return texts;
    }
    void Click(const char* button) { Main().Get<kit::SuperButton>(button).Raise(kit::Event::Click); }
    void ClickPad(int pad) { Grid().Raise(kit::Event::ItemClick, {pad}); }
    void RightClickPad(int pad, int element = 2) {
        kit::EventArgs args;
        args.index = pad;
        args.column = element;
        Grid().Raise(kit::Event::ItemRightClick, args);
    }
    void HoverPad(int pad) { Grid().Raise(kit::Event::ItemHover, {pad}); }
    // Real mouse input through the window, as the platform delivers it: it reaches whatever lies at the
    // point.
    QWindow* MainHandle() {
        QWidget* widget = Main().Get<kit::SuperButton>("超级按钮_热门").Impl().widget.data();
        return widget ? widget->window()->windowHandle() : nullptr;
    }
    // The centre of a control, in the window's coordinates.
    QPoint CentreOf(kit::Control& control) {
        QWidget* widget = control.Impl().widget.data();
        return widget->mapTo(widget->window(), widget->rect().center());
    }
    // A point of pad n (from 1) in the window's coordinates.
    QPoint PadPoint(int pad) {
        auto* area = dynamic_cast<QAbstractScrollArea*>(Grid().Impl().widget.data());
        const int i = pad - 1;
        const int columns = area->viewport()->width() / 115;
        const QPoint inside((i % columns) * 115 + 50, (i / columns) * 35 + 12);
        return area->viewport()->mapTo(area->window(), inside);
    }
    std::vector<std::string> SelectedCategories() {
        std::vector<std::string> selected;
        for (const char* b : {"超级按钮_热门", "超级按钮_气氛", "超级按钮_萝莉", "超级按钮_少女",
                              "超级按钮_渣男", "超级按钮_自定义"}) {
            if (Main().Get<kit::SuperButton>(b).Selected()) {
                selected.push_back(b);
            }
        }
        return selected;
    }
    // A song playing on the device the next song would take, at the slider's volume.
    HSTREAM StartSong() {
        ApplyOutputDevice();
        G().gMusicStream = G().gAudioEngine->CreateStream(SongPath());
        EXPECT_NE(G().gMusicStream, 0u);
        const int position = Main().Get<kit::Slider>("滑块条_音量").Position();
        G().gAudioEngine->SetVolume(G().gMusicStream, (100 - position) / 100.0f);
        EXPECT_TRUE(G().gAudioEngine->Play(G().gMusicStream, true));
        return G().gMusicStream;
    }
    void SetVolumeSlider(int position) { Main().Get<kit::Slider>("滑块条_音量").SetPosition(position); }

    // Checks that a device mixed exactly `song` (from songStart, at songVolume) plus `clip` (at clipVolume).
    static void ExpectMix(const std::vector<int16_t>& mixed, const std::vector<int16_t>& song,
                          size_t songStart, double songVolume, const std::vector<int16_t>& clip,
                          double clipVolume) {
        ASSERT_LE(songStart + mixed.size(), song.size());
        ASSERT_LE(mixed.size(), clip.size());
        for (size_t i = 0; i < mixed.size(); ++i) {
            double expected = song[songStart + i] * songVolume + clip[i] * clipVolume;
            expected = std::max(-32768.0, std::min(32767.0, expected));
            ASSERT_LE(std::abs(mixed[i] - expected), 1.0) << "sample " << i;
        }
    }

    std::string ding_, applause_, rain_;
};

TEST_F(EffectPadsTest, StartUpOpensThePopularCategoryInItsLayout) {
    StartPlayer();
    EXPECT_EQ(G().gEffectCategory, "热门音效");
    EXPECT_EQ(Pads(), (std::vector<std::string>{"叮", "掌声"}));
    EXPECT_EQ(G().gEffectPadFiles,
              (std::vector<std::string>{"\\Sound\\热门音效\\叮.mp3", "\\Sound\\热门音效\\掌声.mp3"}));
    EXPECT_EQ(SelectedCategories(), (std::vector<std::string>{"超级按钮_热门"}));
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_音效").Selected());
    EXPECT_FALSE(Main().Get<kit::MultiColumnList>("超级列表框_搜索结果").Visible());
    EXPECT_TRUE(Grid().Visible());

    // 681 x 450 with buttons 40 high: six buttons 92 wide, sharing the width left of the output-device list
    // at 552, the grid below them.
    const int lefts[] = {0, 92, 184, 276, 368, 460};
    const char* buttons[] = {"超级按钮_热门", "超级按钮_气氛", "超级按钮_萝莉",
                             "超级按钮_少女", "超级按钮_渣男", "超级按钮_自定义"};
    for (int i = 0; i < 6; ++i) {
        kit::SuperButton& b = Main().Get<kit::SuperButton>(buttons[i]);
        EXPECT_EQ(b.Left(), lefts[i]) << buttons[i];
        EXPECT_EQ(b.Top(), 0);
        EXPECT_EQ(b.Width(), 92);
        EXPECT_TRUE(b.Visible());
    }
    EXPECT_EQ(Grid().Left(), 0);
    EXPECT_EQ(Grid().Top(), 50);
    EXPECT_EQ(Grid().Width(), 681);
    EXPECT_EQ(Grid().Height(), 390);
    EXPECT_EQ(Grid().ItemSize(), (kit::Size{100, 25}));
    EXPECT_EQ(Grid().ItemSpacing(), (kit::Size{15, 10}));
    EXPECT_EQ(Grid().ElementPicture(1, 1), ReadSkinPicture("音效按钮.png"));

    // The tab again keeps the chosen category's pads without reading the folder.
    Click("超级按钮_气氛");
    PutFile("\\Sound\\气氛音效\\打雷.mp3", rain_);
    Click("超级按钮_音效");
    EXPECT_EQ(Pads(), (std::vector<std::string>{"下雨"}));
    EXPECT_EQ(SelectedCategories(), (std::vector<std::string>{"超级按钮_气氛"}));
}

TEST_F(EffectPadsTest, PadsAreTheMp3FilesOfTheFolder) {
    const std::string folder = "\\Sound\\少女音效\\";
    PutFile(folder + "b.mp3", ding_);
    PutFile(folder + "a.MP3", ding_);
    PutFile(folder + "x.txt", "text");
    PutFile(folder + "song.final.mp3", ding_);
    std::filesystem::create_directories(files::ToNativePath(folder + "d.mp3"));
    std::filesystem::create_symlink(files::ToNativePath("\\Sound\\热门音效\\叮.mp3"),
                                    files::ToNativePath(folder + "link.mp3"));
    StartPlayer();
    Click("超级按钮_少女");
    EXPECT_EQ(G().gEffectCategory, "少女音效");
    EXPECT_EQ(Pads(), (std::vector<std::string>{"a", "b", "song.final"}));
    EXPECT_EQ(G().gEffectPadFiles,
              (std::vector<std::string>{folder + "a.MP3", folder + "b.mp3", folder + "song.final.mp3"}));
    EXPECT_EQ(SelectedCategories(), (std::vector<std::string>{"超级按钮_少女"}));

    // A category without a folder has no pads; the user's own category always ends in "+".
    Click("超级按钮_渣男");
    EXPECT_TRUE(Pads().empty());
    std::filesystem::remove_all(files::ToNativePath("\\Sound\\自定义音效"));
    Click("超级按钮_自定义");
    EXPECT_TRUE(files::FolderExists("\\Sound\\自定义音效"));
    EXPECT_EQ(Pads(), (std::vector<std::string>{"+"}));
    EXPECT_TRUE(G().gEffectPadFiles.empty());
    EXPECT_EQ(SelectedCategories(), (std::vector<std::string>{"超级按钮_自定义"}));

    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c : {Case{"song.final.mp3", "song.final"}, Case{"noext", "noext"}, Case{".mp3", ""},
                          Case{"叮.mp3", "叮"}, Case{"a.b.", "a.b"}}) {
        EXPECT_EQ(StripExtension(c.name), c.text) << c.name;
    }
}

// The name of an imported clip is what follows the last "\\" or "/" that is a character of its own.
TEST(PadFileNameTest, TheNameFollowsTheLastSeparatorThatIsACharacter) {
    for (const std::string& t : testsupport::WalkTable()) {
        for (const std::string& path :
             {"C:\\a" + t + "\\x" + t, "/home/" + t + "/" + t + "b.mp3", t + "\\" + t}) {
            std::string want;
            for (const std::string& c : testsupport::Characters(path))
                want = (c == "\\" || c == "/") ? std::string() : want + c;
            ASSERT_EQ(FileNameOf(path), want) << ::testing::PrintToString(path);
        }
    }
}

TEST_F(EffectPadsTest, ClipPlaysBesideTheSongOnItsDeviceAtTheMusicVolumePlusATenth) {
    Store("音频输出", "当前使用通道", "2");
    StartPlayer();
    SetVolumeSlider(37);
    const HSTREAM song = StartSong();
    ASSERT_EQ(BASS_GetDevice(), 2u);
    audio::AdvanceFrames(1000);

    audio::StartRecording(2);
    ClickPad(2);  // 掌声
    ASSERT_NE(G().gEffectStream, 0u);
    float volume = 0;
    ASSERT_TRUE(G().gAudioEngine->GetVolume(G().gEffectStream, volume));
    EXPECT_FLOAT_EQ(volume, 0.73f);
    EXPECT_EQ(G().gAudioEngine->IsActive(song), 1) << "the song goes on";
    audio::AdvanceFrames(2000);
    ExpectMix(audio::TakeRecording(2), Decoded(Bytes(SongPath())), 2000, 0.63, Decoded(applause_), 0.73);
}

TEST_F(EffectPadsTest, SliderPositionsToClipVolumes) {
    StartPlayer();
    struct Case {
        int position;
        float volume;
    };
    for (const Case& c : {Case{0, 1.1f}, Case{37, 0.73f}, Case{50, 0.6f}, Case{100, 0.1f}}) {
        SetVolumeSlider(c.position);
        ClickPad(1);
        float volume = 0;
        ASSERT_TRUE(G().gAudioEngine->GetVolume(G().gEffectStream, volume)) << c.position;
        EXPECT_FLOAT_EQ(volume, c.volume) << c.position;
        EXPECT_FLOAT_EQ(EffectVolume(c.position), c.volume);
    }
    // Above 1.0 the clip is louder than its file: the mix saturates instead of wrapping.
    SetVolumeSlider(0);
    audio::StartRecording(1);
    ClickPad(1);
    audio::AdvanceFrames(1500);
    const std::vector<int16_t> clip = Decoded(ding_);
    const std::vector<int16_t> mixed = audio::TakeRecording(1);
    ASSERT_EQ(mixed.size(), 3000u);
    for (size_t i = 0; i < mixed.size(); ++i) {
        const double expected = std::max(-32768.0, std::min(32767.0, clip[i] * 1.1));
        ASSERT_LE(std::abs(mixed[i] - expected), 1.0) << i;
    }
}

TEST_F(EffectPadsTest, PausedSongSurvivesAPadClickAndAStoppedOneLetsTheDeviceChange) {
    StartPlayer();
    const HSTREAM song = StartSong();
    audio::AdvanceMilliseconds(200);
    ASSERT_TRUE(G().gAudioEngine->Pause(song));
    const int64_t position = G().gAudioEngine->GetPosition(song);
    WriteConfiguration(kConfigFile, "音频输出", "当前使用通道", "3");

    ClickPad(1);
    EXPECT_EQ(G().gAudioEngine->IsActive(song), 3) << "still paused";
    EXPECT_EQ(BASS_GetDevice(), 1u) << "the device was not set up again under the paused song";
    EXPECT_EQ(G().gAudioEngine->IsActive(G().gEffectStream), 1);
    ASSERT_TRUE(G().gAudioEngine->Play(song, false));
    audio::AdvanceMilliseconds(100);
    EXPECT_EQ(G().gAudioEngine->GetPosition(song), position + 4410 * 4);

    // Once the song is stopped, a pad sets up the stored device, as before a song.
    ASSERT_TRUE(G().gAudioEngine->Stop(song));
    audio::StartRecording(3);
    ClickPad(2);
    EXPECT_EQ(BASS_GetDevice(), 3u);
    EXPECT_EQ(Main().Get<kit::ComboBox>("组合框_播放通道").Selection(), 3);
    audio::AdvanceFrames(500);
    ExpectMix(audio::TakeRecording(3), std::vector<int16_t>(1000, 0), 0, 0, Decoded(applause_), 1.1);
}

TEST_F(EffectPadsTest, ASecondClickWhileTheFirstStartsWinsAndTheStopButtonStopsIt) {
    StartPlayer();
    ApplyOutputDevice();
    // The second click arrives while the first lets messages run.
    int nested = 0;
    kit::testing::SetDoEventsHook([&] {
        if (nested++ == 0) {
            ClickPad(2);
        }
    });
    audio::StartRecording(1);
    ClickPad(1);
    kit::testing::SetDoEventsHook({});
    const HSTREAM second = G().gEffectStream;
    ASSERT_NE(second, 0u);
    EXPECT_EQ(G().gAudioEngine->IsActive(second), 1);
    audio::AdvanceFrames(800);
    // Only the second pad's clip sounds.
    ExpectMix(audio::TakeRecording(1), std::vector<int16_t>(1600, 0), 0, 0, Decoded(applause_), 1.1);

    Click("超级按钮_停止");
    EXPECT_EQ(G().gAudioEngine->IsActive(second), 0);
    audio::AdvanceFrames(800);
    EXPECT_TRUE(Silent(audio::TakeRecording(1)));

    // A stop pressed while a click starts keeps the board silent.
    bool stopped = false;
    kit::testing::SetDoEventsHook([&] {
        if (!stopped) {
            stopped = true;
            Click("超级按钮_停止");
        }
    });
    ClickPad(1);
    kit::testing::SetDoEventsHook({});
    audio::AdvanceFrames(800);
    EXPECT_TRUE(Silent(audio::TakeRecording(1)));
    EXPECT_EQ(G().gEffectStream, second) << "no new clip was started";
}

TEST_F(EffectPadsTest, StopButtonTwiceAndAClickAfterIt) {
    StartPlayer();
    Click("超级按钮_停止");  // nothing played yet
    ClickPad(1);
    const HSTREAM clip = G().gEffectStream;
    EXPECT_EQ(G().gAudioEngine->IsActive(clip), 1);
    Click("超级按钮_停止");
    Click("超级按钮_停止");
    EXPECT_EQ(G().gEffectStream, clip) << "the handle keeps its value";
    EXPECT_EQ(G().gAudioEngine->IsActive(clip), 0);
    ClickPad(1);
    EXPECT_NE(G().gEffectStream, clip);
    EXPECT_EQ(G().gAudioEngine->IsActive(G().gEffectStream), 1);
    // A click on no pad and one beyond the pads start nothing (with no music they still set the device up
    // again, which ends the clip).
    const HSTREAM current = G().gEffectStream;
    ClickPad(0);
    ClickPad(3);
    EXPECT_EQ(G().gEffectStream, current);
    EXPECT_EQ(G().gAudioEngine->IsActive(current), 0);
}

TEST_F(EffectPadsTest, ImportThroughTheDialog) {
    const std::string custom = "\\Sound\\自定义音效\\";
    PutFile(custom + "old.mp3", "old bytes");
    PutFile(custom + "self.mp3", ding_);
    // Files outside the folder: one reached through "..", one replacing a clip, one path naming a folder.
    PutFile("\\逃.mp3", applause_);
    PutFile("\\outside\\old.mp3", rain_);
    std::filesystem::create_directories(files::ToNativePath("\\outside\\a"));
    const std::string outside = folder_.Path().string() + "/outside/";
    StartPlayer();
    Click("超级按钮_自定义");
    EXPECT_EQ(Pads(), (std::vector<std::string>{"old", "self", "+"}));

    responder_->fileAnswers = {{},
                               {outside + "a\\..\\..\\逃.mp3", outside + "a\\..", outside + "old.mp3"},
                               {folder_.Path().string() + "/Sound/自定义音效/self.mp3"}};
    ClickPad(3);  // cancelled
    EXPECT_EQ(Pads(), (std::vector<std::string>{"old", "self", "+"}));
    ClickPad(3);
    ASSERT_EQ(responder_->fileDialogs.size(), 2u);
    const kit::FileDialogOptions& options = responder_->fileDialogs[0].options;
    EXPECT_EQ(options.title, "请选择文件");
    EXPECT_EQ(options.filter, "音频文件|*.mp3");
    EXPECT_EQ(options.folder, kit::DesktopFolder());
    EXPECT_TRUE(options.multiple);

    EXPECT_EQ(Pads(), (std::vector<std::string>{"old", "self", "逃", "+"}));
    EXPECT_EQ(files::ReadFile(custom + "old.mp3"), rain_);
    EXPECT_EQ(files::ReadFile(custom + "逃.mp3"), applause_);
    EXPECT_FALSE(files::FileExists("\\Sound\\逃.mp3"));
    EXPECT_EQ(files::ListFiles("\\Sound\\*.*"), std::vector<std::string>{}) << "nothing beside the folders";
    EXPECT_EQ(files::ListFiles(custom + "*.*"), (std::vector<std::string>{"old.mp3", "self.mp3", "逃.mp3"}));
    EXPECT_EQ(SelectedCategories(), (std::vector<std::string>{"超级按钮_自定义"}));

    // A clip imported onto itself stays whole.
    ClickPad(4);
    EXPECT_EQ(files::ReadFile(custom + "self.mp3"), ding_);
    EXPECT_EQ(Pads(), (std::vector<std::string>{"old", "self", "逃", "+"}));

    // In another category the last pad is a clip, not the import.
    Click("超级按钮_热门");
    ClickPad(2);
    EXPECT_EQ(responder_->fileDialogs.size(), 3u);
    ImportCustomEffects();
    EXPECT_EQ(responder_->fileDialogs.size(), 3u) << "only from the user's own category";
}

// Files a user picks are copied only when they are regular files of a clip's size: a FIFO, a device or a
// huge file leaves the board as it was instead of hanging the window.
TEST_F(EffectPadsTest, ImportCopiesOnlyRegularFilesOfAClipsSize) {
    const std::filesystem::path outside = folder_.Path() / "outside";
    std::filesystem::create_directories(outside);
    ASSERT_EQ(mkfifo((outside / "fifo.mp3").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", outside / "zero.mp3");
    { std::ofstream((outside / "huge.mp3").string(), std::ios::binary).put('x'); }
    ASSERT_EQ(truncate((outside / "huge.mp3").c_str(), std::int64_t{3} << 30), 0);
    PutFile("\\outside\\ok.mp3", ding_);
    StartPlayer();
    Click("超级按钮_自定义");
    responder_->fileAnswers = {{(outside / "fifo.mp3").string(), (outside / "zero.mp3").string(), "/dev/zero",
                                (outside / "huge.mp3").string(), (outside / "ok.mp3").string()}};
    ClickPad(1);  // the add pad
    EXPECT_EQ(Pads(), (std::vector<std::string>{"ok", "+"}));
    EXPECT_EQ(files::ListFiles("\\Sound\\自定义音效\\*.*"), std::vector<std::string>{"ok.mp3"});
}

TEST_F(EffectPadsTest, AddToCustomCopiesUnderThePadText) {
    PutFile("\\Sound\\热门音效\\X.MP3", rain_);
    PutFile("\\Sound\\自定义音效\\X.mp3", "older");
    StartPlayer();
    EXPECT_EQ(Pads(), (std::vector<std::string>{"X", "叮", "掌声"}));
    responder_->menuAnswers = {"添加到自定义", "添加到自定义"};
    // The user's right-click on the pad.
    QTest::mouseClick(MainHandle(), Qt::RightButton, {}, PadPoint(1));
    ASSERT_EQ(responder_->menus.size(), 1u);
    EXPECT_EQ(responder_->menus[0].menu, "添加音效操作");
    EXPECT_EQ(G().gMenuPadName, "X");
    EXPECT_EQ(G().gMenuPadFile, "\\Sound\\热门音效\\X.MP3");
    EXPECT_EQ(files::ReadFile("\\Sound\\自定义音效\\X.mp3"), rain_);
    EXPECT_EQ(G().gEffectCategory, "热门音效");
    EXPECT_EQ(Pads(), (std::vector<std::string>{"X", "叮", "掌声"}));

    // The folder is made again when it went missing.
    std::filesystem::remove_all(files::ToNativePath("\\Sound\\自定义音效"));
    RightClickPad(2);
    EXPECT_EQ(files::ReadFile("\\Sound\\自定义音效\\叮.mp3"), ding_);

    // A category holding one clip offers no menu.
    Click("超级按钮_气氛");
    RightClickPad(1);
    EXPECT_EQ(responder_->menus.size(), 2u);
}

TEST_F(EffectPadsTest, DeleteOneThenAll) {
    const std::string custom = "\\Sound\\自定义音效\\";
    PutFile(custom + "a.mp3", ding_);
    PutFile(custom + "b.mp3", applause_);
    PutFile(custom + "note.txt", "mine");
    StartPlayer();
    Click("超级按钮_自定义");
    EXPECT_EQ(Pads(), (std::vector<std::string>{"a", "b", "+"}));

    responder_->menuAnswers = {"删除此音效", "删除本列表所有音效"};
    RightClickPad(1);
    ASSERT_EQ(responder_->menus.size(), 1u);
    EXPECT_EQ(responder_->menus[0].menu, "删除操作");
    EXPECT_FALSE(files::FileExists(custom + "a.mp3"));
    EXPECT_EQ(Pads(), (std::vector<std::string>{"b", "+"}));

    RightClickPad(1);
    EXPECT_TRUE(responder_->messageBoxes.empty()) << "no question before deleting all";
    EXPECT_TRUE(files::FolderExists("\\Sound\\自定义音效"));
    EXPECT_TRUE(files::ListFiles(custom + "*.*").empty());
    EXPECT_EQ(Pads(), (std::vector<std::string>{"+"}));
    EXPECT_EQ(files::ReadFile("\\Sound\\热门音效\\叮.mp3"), ding_) << "other categories untouched";
}

TEST_F(EffectPadsTest, DeleteAllRemovesLinksWithoutFollowingThem) {
    const std::string custom = "\\Sound\\自定义音效\\";
    PutFile(custom + "a.mp3", ding_);
    PutFile(custom + "b.mp3", ding_);
    std::filesystem::create_directory_symlink(files::ToNativePath("\\Sound\\热门音效"),
                                              files::ToNativePath(custom + "shipped"));
    StartPlayer();
    Click("超级按钮_自定义");
    responder_->menuAnswers = {"删除本列表所有音效"};
    RightClickPad(1);
    EXPECT_EQ(Pads(), (std::vector<std::string>{"+"}));
    EXPECT_EQ(files::ReadFile("\\Sound\\热门音效\\叮.mp3"), ding_);
    EXPECT_EQ(files::ReadFile("\\Sound\\热门音效\\掌声.mp3"), applause_);
}

TEST_F(EffectPadsTest, AddPadHoverShowsTheHintAndItsRightClickDoesNothing) {
    StartPlayer();
    kit::testing::SetMousePosition(kit::Point{300, 200});
    // Outside the user's category no hint shows.
    HoverPad(1);
    EXPECT_EQ(Main().Window().MousePointer(), kit::Pointer::Hand);
    EXPECT_EQ(kit::TooltipText(), "");

    Click("超级按钮_自定义");
    HoverPad(1);
    EXPECT_EQ(Main().Window().MousePointer(), kit::Pointer::Hand);
    EXPECT_EQ(kit::TooltipText(), "单击添加你准备好的音效到列表");
    const kit::TooltipSettings& tip = kit::CurrentTooltipSettings();
    EXPECT_EQ(kit::TooltipPosition(), (kit::Point{300 + tip.offsetX, 220 + tip.offsetY}));
    HoverPad(0);
    EXPECT_EQ(Main().Window().MousePointer(), kit::Pointer::Arrow);
    EXPECT_EQ(kit::TooltipText(), "");

    RightClickPad(1);
    EXPECT_TRUE(responder_->menus.empty());
    EXPECT_TRUE(G().gMenuPadFile.empty());

    // With clips, the hint stays on "+" only.
    PutFile("\\Sound\\自定义音效\\c.mp3", ding_);
    Click("超级按钮_自定义");
    HoverPad(2);
    EXPECT_EQ(kit::TooltipText(), "单击添加你准备好的音效到列表");
    HoverPad(1);
    EXPECT_EQ(kit::TooltipText(), "");
    RightClickPad(2);
    EXPECT_TRUE(responder_->menus.empty()) << "no menu on the add pad";
    kit::testing::SetMousePosition(std::nullopt);
}

// Under a real mouse: every category button and the output-device list beside them take their clicks, and
// a fast second press on a pad is a pad click as the first, so a hammered pad sounds on every hit.
TEST_F(EffectPadsTest, CategoriesAndTheDeviceListTakeTheMouseAndEveryPressOnAPadPlays) {
    StartPlayer();
    QWindow* window = MainHandle();
    ASSERT_NE(window, nullptr);
    for (const char* b : {"超级按钮_自定义", "超级按钮_热门", "超级按钮_气氛", "超级按钮_萝莉",
                          "超级按钮_少女", "超级按钮_渣男"}) {
        QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(Main().Get<kit::SuperButton>(b)));
        EXPECT_EQ(SelectedCategories(), std::vector<std::string>{b});
    }
    // The device list opens under the mouse, wherever it is pressed, and no category changes.
    kit::ComboBox& devices = Main().Get<kit::ComboBox>("组合框_播放通道");
    auto* combo = qobject_cast<QComboBox*>(devices.Impl().widget.data());
    ASSERT_NE(combo, nullptr);
    const QPoint centre = CentreOf(devices);
    for (const QPoint& at :
         {centre, centre + QPoint(combo->width() / 2 - 4, 0), centre - QPoint(combo->width() / 2 - 4, 0)}) {
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        EXPECT_TRUE(combo->view()->isVisible()) << at.x();
        combo->hidePopup();
    }
    EXPECT_EQ(SelectedCategories(), std::vector<std::string>{"超级按钮_渣男"});

    // Pads: one click starts one clip; a double-click starts the clip twice, the second from its beginning.
    QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(Main().Get<kit::SuperButton>("超级按钮_热门")));
    ASSERT_EQ(Pads(), (std::vector<std::string>{"叮", "掌声"}));
    std::set<HSTREAM> started;
    kit::testing::SetDoEventsHook([&] {
        if (G().gEffectStream != 0) {
            started.insert(G().gEffectStream);
        }
    });
    QTest::mouseClick(window, Qt::LeftButton, {}, PadPoint(2));
    EXPECT_EQ(started.size(), 1u);
    const HSTREAM first = G().gEffectStream;
    started.clear();
    audio::StartRecording(1);
    QTest::mouseDClick(window, Qt::LeftButton, {}, PadPoint(2));
    kit::testing::SetDoEventsHook({});
    started.erase(first);
    EXPECT_EQ(started.size(), 2u) << "each press of the double-click starts the clip";
    EXPECT_EQ(G().gAudioEngine->IsActive(first), 0);
    EXPECT_EQ(G().gAudioEngine->IsActive(G().gEffectStream), 1);
    audio::AdvanceFrames(800);
    ExpectMix(audio::TakeRecording(1), std::vector<int16_t>(1600, 0), 0, 0, Decoded(applause_), 0.6);
}

}  // namespace
