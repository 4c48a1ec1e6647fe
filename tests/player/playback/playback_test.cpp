// Songs on the real main window: a double-click plays an entry of the open list from the fake music service
// on the chosen device (read back from what the device mixed on the manual clock), with its lyrics file,
// artist picture and now-playing state; play and pause, previous and next, like, the play modes at the end
// of a song, seeking, the volume slider; bad answers of the service; and a start overtaken by another.
#include <algorithm>
#include <cmath>
#include <optional>

#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "platform/net/calls.h"
#include "platform/net/transport.h"
#include "player/main_window/effect_pads.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/playback.h"
#include "player/main_window/skin_pictures.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"
#include "services/music/music_client.h"
#include "tests/player/list_input.h"
#include "tests/player/mouse.h"
#include "tests/player/service_fixture.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/fast_clock.h"
#include "tests/support/search_service.h"
#include "tests/support/slow_reply.h"

namespace {

namespace audio = sonaro::audio;
using playertest::ClickOn;
using playertest::DoubleClickItem;
using testsupport::ServiceSong;

constexpr const char* kInfo = "/app/i/getSongInfo.php";
constexpr const char* kData = "/yy/index.php";

class PlaybackTest : public playertest::ServicePlayerTest {
  protected:
    void SetUp() override {
        ServicePlayerTest::SetUp();
        std::uint32_t colour = 0x102030;
        for (const char* name :
             {"播放白.png",     "播放黑.png",     "暂停白.png",     "暂停黑.png",     "喜欢白.png",
              "喜欢黑.png",     "喜欢红.png",     "下载白.png",     "下载黑.png",     "已下载白.png",
              "已下载黑.png",   "单曲播放白.png", "单曲播放黑.png", "单曲循环白.png", "单曲循环黑.png",
              "顺序播放白.png", "顺序播放黑.png", "列表循环白.png", "列表循环黑.png", "随机播放白.png",
              "随机播放黑.png", "LOGO.png",       "音效按钮.png"}) {
            PutSkinPicture(name, colour);
            colour += 0x050403;
        }
        Store("音频输出", "当前使用通道", "2");
        const char* fixtures[] = {"audio/tone_cbr.mp3", "audio/vbr_no_header.mp3", "audio/loud_square.mp3"};
        const char* singers[] = {"甲", "乙", "丙"};
        for (int i = 0; i < 3; ++i) {
            ServiceSong song;
            song.hash = std::string("HASH") + char('A' + i) + "0123456789ABCDEF0123456789AB";
            song.singer = singers[i];
            song.name = std::string("歌") + std::to_string(i + 1);
            song.lyrics = "[00:00.10]第" + std::to_string(i + 1) + "首\r\n[00:01.00]It's line two\r\n";
            song.audio = Bytes(testsupport::FixturePath(fixtures[i]));
            song.picture = testsupport::PngBytes(6, 6, 0xAA0000 + static_cast<std::uint32_t>(i));
            service_.AddSong(song);
            songs_.push_back(song);
        }
    }

    static std::string Name(const ServiceSong& song) { return song.singer + " - " + song.name; }

    // Starts the player with these list files: the start-up shows the default list open under its node.
    void StartWith(const std::vector<ServiceSong>& defaults,
                   const std::vector<ServiceSong>& favourites = {}) {
        auto write = [this](const char* file, const std::vector<ServiceSong>& songs) {
            std::vector<std::string> hashes, names;
            for (const ServiceSong& song : songs) {
                hashes.push_back(song.hash);
                names.push_back(Name(song));
            }
            PutFile(file, PlaylistText(hashes, names));
        };
        write(kDefaultListFile, defaults);
        write(kFavouritesFile, favourites);
        StartPlayer();
        ASSERT_EQ(SongList().ItemCount(), static_cast<int>(defaults.size()));
    }
    // A user's click on a root of the list tree (1: the default list, 3: the favourites).
    void ClickListNode(int node) {
        playertest::ClickNode(Main().Get<kit::TreeList>("树形列表框_菜单"), node);
    }

    kit::IconList& SongList() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }
    kit::SuperButton& Button(const char* name) { return Main().Get<kit::SuperButton>(name); }
    kit::Timer& Timer(const char* name) { return Main().Get<kit::Timer>(name); }
    kit::Slider& Slider(const char* name) { return Main().Get<kit::Slider>(name); }
    std::string Label() { return Main().Get<kit::Label>("标签_歌曲名").Caption(); }
    AudioEngine& Audio() { return *G().gAudioEngine; }

    // A user's double-click on an item of the song list; the web stream then downloads whole.
    void DoubleClick(int item) {
        ASSERT_TRUE(DoubleClickItem(SongList(), item)) << "item " << item << " is not on screen";
        WaitForSong();
    }
    void WaitForSong() {
        // A stream that was freed (or never opened) has nothing to download.
        if (Audio().GetLength(G().gMusicStream) >= 0) {
            ASSERT_TRUE(audio::WaitForDownloadEnd(G().gMusicStream, 5000));
        }
    }
    // The progress timer's tick, as its period ends.
    void Tick() { Timer("时钟_播放进度").Raise(kit::Event::Tick); }
    // Plays on until the position text reaches the length text, then the tick that ends the song.
    void PlayToTheEnd() {
        for (int i = 0;
             i < 100 && Audio().PositionText(G().gMusicStream) != Audio().LengthText(G().gMusicStream); ++i) {
            audio::AdvanceMilliseconds(100);
        }
        Tick();
        WaitForSong();
    }
    int ActiveStreams(const std::vector<HSTREAM>& handles) {
        int active = 0;
        for (HSTREAM h : handles) {
            active += Audio().IsActive(h) != 0 ? 1 : 0;
        }
        return active;
    }
    std::string SongHashPlaying() {
        const std::string url = G().gCurrentStreamUrl;
        for (const ServiceSong& song : songs_) {
            if (url == service_.AudioUrl(song.hash)) {
                return song.hash;
            }
        }
        return "";
    }

    static void ExpectSamples(const std::vector<int16_t>& mixed, const std::vector<int16_t>& song,
                              size_t start, double volume) {
        ASSERT_LE(start + mixed.size(), song.size());
        for (size_t i = 0; i < mixed.size(); ++i) {
            ASSERT_LE(std::abs(mixed[i] - song[start + i] * volume), 1.0) << "sample " << i;
        }
    }

    std::vector<ServiceSong> songs_;
};

TEST_F(PlaybackTest, DoubleClickPlaysTheSongOnTheChosenDeviceAtTheSlidersVolume) {
    Store("Sonaro音量", "当前使用音量", "40");
    Store("桌面歌词", "开关选项", "词禁");
    StartWith(songs_);
    audio::StartRecording(2);
    DoubleClick(2);

    // The song info of the second entry was asked for, and its web stream plays on device 2 at 0.6.
    EXPECT_EQ(service_.HashesRequested(kInfo), std::vector<std::string>{songs_[1].hash});
    EXPECT_EQ(G().gCurrentSongIndex, 2);
    EXPECT_EQ(G().gCurrentSongName, Name(songs_[1]));
    EXPECT_EQ(G().gCurrentSongHash, songs_[1].hash);
    EXPECT_EQ(G().gChosenDisplayName, Name(songs_[1]));
    EXPECT_EQ(G().gCurrentStreamUrl, service_.AudioUrl(songs_[1].hash));
    EXPECT_EQ(SongList().Selection(), 2);
    ASSERT_EQ(Audio().IsActive(G().gMusicStream), 1);
    EXPECT_EQ(BASS_GetDevice(), 2u);
    float volume = 0;
    ASSERT_TRUE(Audio().GetVolume(G().gMusicStream, volume));
    EXPECT_FLOAT_EQ(volume, 0.6f);
    EXPECT_GT(G().gStreamLengthBytes, 0);
    audio::AdvanceMilliseconds(300);
    const std::vector<int16_t> mixed = audio::TakeRecording(2);
    ASSERT_EQ(mixed.size(), 300u * 441 / 10 * 2);
    ExpectSamples(mixed, Decoded(songs_[1].audio), 0, 0.6);

    // Now-playing state: pause picture, both timers, lyrics file and lines, artist picture.
    EXPECT_EQ(Button("超级按钮_播放").Picture(), ReadSkinPicture("暂停白.png"));
    EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000);
    EXPECT_EQ(Timer("时钟_歌词").Period(), 1000);
    const std::string lrc = "\\Sound\\音乐\\tmp\\歌词\\" + Name(songs_[1]) + ".lrc";
    EXPECT_EQ(files::ReadFile(lrc), "[00:00.10]第2首\r\n[00:01.00]It's line two\r\n");
    EXPECT_EQ(G().gLyricsFileLines, (std::vector<std::string>{"[00:00.10]第2首", "[00:01.00]It's line two"}));
    EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), songs_[1].picture);
    EXPECT_EQ(service_.HashesRequested(kData), (std::vector<std::string>{songs_[1].hash, songs_[1].hash}));

    // The tick shows name, position and length.
    Tick();
    EXPECT_EQ(Label(), Name(songs_[1]) + "      00:00/00:03");
}

TEST_F(PlaybackTest, PauseAndResumeWithThePlayButton) {
    StartWith(songs_);
    DoubleClick(1);
    audio::AdvanceMilliseconds(500);
    const std::int64_t position = Audio().GetPosition(G().gMusicStream);

    ClickOn(Button("超级按钮_播放"));
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 3);
    EXPECT_EQ(Timer("时钟_歌词").Period(), 0);
    EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000) << "the progress timer runs on while paused";
    EXPECT_EQ(Button("超级按钮_播放").Picture(), ReadSkinPicture("播放白.png"));
    audio::AdvanceMilliseconds(500);
    EXPECT_EQ(Audio().GetPosition(G().gMusicStream), position);

    ClickOn(Button("超级按钮_播放"));
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    EXPECT_EQ(Timer("时钟_歌词").Period(), 1000);
    EXPECT_EQ(Button("超级按钮_播放").Picture(), ReadSkinPicture("暂停白.png"));
    audio::AdvanceMilliseconds(100);
    EXPECT_EQ(Audio().GetPosition(G().gMusicStream), position + 4410 * 4);
}

TEST_F(PlaybackTest, PreviousAndNextWrapAround) {
    StartWith(songs_);
    struct Step {
        const char* button;
        int expected;
    };
    DoubleClick(3);
    for (const Step& step :
         {Step{"超级按钮_下一曲", 1}, Step{"超级按钮_下一曲", 2}, Step{"超级按钮_上一曲", 1},
          Step{"超级按钮_上一曲", 3}, Step{"超级按钮_上一曲", 2}}) {
        ClickOn(Button(step.button));
        WaitForSong();
        EXPECT_EQ(G().gCurrentSongIndex, step.expected) << step.button;
        EXPECT_EQ(G().gCurrentSongHash, songs_[step.expected - 1].hash);
        EXPECT_EQ(SongHashPlaying(), songs_[step.expected - 1].hash);
        EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    }
}

TEST_F(PlaybackTest, EachModePicksTheNextEntryAtTheEndOfASong) {
    struct Case {
        const char* mode;
        int start;
        int next;         // 0: nothing new plays
        int streamState;  // IsActive of the ended song's stream when nothing new plays
        bool freed;
    };
    const Case cases[] = {
        {"单曲播放", 2, 0, 0, true},  {"单曲循环", 2, 2, 0, false}, {"顺序播放", 2, 3, 0, false},
        {"顺序播放", 3, 0, 0, false}, {"列表循环", 3, 1, 0, false}, {"随机播放", 1, -1, 0, false},
    };
    StartWith(songs_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(" from ") + std::to_string(c.start));
        ClickOn(Button("超级按钮_播放模式"));
        ClickOn(Button((std::string("超级按钮_") + c.mode).c_str()));
        ASSERT_EQ(G().gPlayMode, c.mode);
        DoubleClick(c.start);
        const HSTREAM ended = G().gMusicStream;
        const std::size_t infos = service_.Hits(kInfo);
        PlayToTheEnd();
        EXPECT_EQ(Main().Get<kit::Slider>("滑块条_音乐进度").Position(), 0);
        if (c.next == 0) {
            EXPECT_EQ(service_.Hits(kInfo), infos);
            EXPECT_EQ(Timer("时钟_播放进度").Period(), 0);
            EXPECT_EQ(Label(), AdvertisingLine());
            EXPECT_EQ(Button("超级按钮_播放").Picture(), ReadSkinPicture("播放白.png"));
            EXPECT_EQ(Audio().IsActive(ended), c.streamState);
            EXPECT_EQ(Audio().GetLength(ended) < 0, c.freed);
            continue;
        }
        ASSERT_EQ(service_.Hits(kInfo), infos + 1);
        if (c.next > 0) {
            EXPECT_EQ(G().gCurrentSongIndex, c.next);
        } else {
            EXPECT_GE(G().gCurrentSongIndex, 1);
            EXPECT_LE(G().gCurrentSongIndex, 3);
        }
        EXPECT_EQ(SongHashPlaying(), songs_[G().gCurrentSongIndex - 1].hash);
        EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
        EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000);
    }
}

TEST_F(PlaybackTest, ASequentialEndResumesFromTheStartWithoutTheProgressTimer) {
    StartWith(songs_);
    SelectModeSequential();
    DoubleClick(3);
    PlayToTheEnd();
    ASSERT_EQ(Audio().IsActive(G().gMusicStream), 0);
    ClickOn(Button("超级按钮_播放"));
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    EXPECT_EQ(Audio().GetPosition(G().gMusicStream), 0);
    EXPECT_EQ(Timer("时钟_播放进度").Period(), 0);
}

TEST_F(PlaybackTest, PlayModePopUpAndTheModeRestoredAtStart) {
    Store("Sonaro播放模式", "当前使用模式", "随机播放");
    StartPlayer();
    EXPECT_EQ(G().gPlayMode, "随机播放");
    EXPECT_TRUE(Button("超级按钮_随机播放").Selected());

    kit::GroupBox& popup = Main().Get<kit::GroupBox>("分组框_播放模式");
    ClickOn(Button("超级按钮_播放模式"));
    EXPECT_TRUE(popup.Visible());
    EXPECT_TRUE(playertest::OnTop(popup)) << "the pop-up is seen above the effect board";
    EXPECT_EQ(Button("超级按钮_单曲循环").Picture(), ReadSkinPicture("单曲循环白.png"));
    ClickOn(Button("超级按钮_播放模式"));
    EXPECT_FALSE(popup.Visible());

    // In the picture look the mode button takes the light picture, in the transparent look the dark one.
    for (const auto& [look, picture] : {std::pair{3, "单曲循环白.png"}, std::pair{5, "单曲循环黑.png"}}) {
        Main().Window().Skin().SetLook(look);
        ClickOn(Button("超级按钮_播放模式"));
        ClickOn(Button("超级按钮_单曲循环"));
        EXPECT_FALSE(popup.Visible());
        EXPECT_EQ(G().gPlayMode, "单曲循环");
        EXPECT_EQ(Button("超级按钮_播放模式").Picture(), ReadSkinPicture(picture)) << look;
        int selected = 0;
        for (const char* b : {"超级按钮_单曲播放", "超级按钮_单曲循环", "超级按钮_顺序播放",
                              "超级按钮_列表循环", "超级按钮_随机播放"}) {
            selected += Button(b).Selected() ? 1 : 0;
        }
        EXPECT_EQ(selected, 1);
        EXPECT_TRUE(Button("超级按钮_单曲循环").Selected());
    }
}

TEST_F(PlaybackTest, SeekOnTheSliderAndLyricsReloadOnTheSecondForwardSeek) {
    StartWith(songs_);
    DoubleClick(1);
    kit::Slider& progress = Slider("滑块条_音乐进度");
    const std::size_t data = service_.Hits(kData);

    // A click on the groove: the song jumps to the slider's new place at once.
    playertest::ClickSliderAt(progress, 0.9);
    const int first = progress.Position();
    ASSERT_GT(first, 0);
    EXPECT_EQ(Audio().GetPosition(G().gMusicStream), G().gStreamLengthBytes * first / 100 / 4 * 4);
    EXPECT_EQ(service_.Hits(kData), data) << "the first seek does not reload the lyrics";
    playertest::ClickSliderAt(progress, 0.9);
    ASSERT_GT(progress.Position(), first);
    EXPECT_EQ(service_.Hits(kData), data + 1) << "a second seek further on does";
    EXPECT_EQ(Timer("时钟_歌词").Period(), 1000);

    // A drag seeks once, where the thumb is let go, however far it travelled.
    progress.SetPosition(0);
    const QPoint thumb = playertest::SliderThumb(progress);
    std::vector<QPoint> path;
    for (int x = thumb.x(); x <= thumb.x() + 300; x += 10) {
        path.emplace_back(x, thumb.y());
    }
    const std::size_t before = service_.Hits(kData);
    Audio().SetPosition(G().gMusicStream, 0);
    playertest::DragSlider(progress, path);
    const int released = progress.Position();
    ASSERT_GT(released, 0);
    EXPECT_EQ(Audio().GetPosition(G().gMusicStream), G().gStreamLengthBytes * released / 100 / 4 * 4);
    EXPECT_EQ(service_.Hits(kData), before + 1) << "one seek, not one per step of the drag";

    // The tick's own moves of the slider do not seek.
    audio::AdvanceMilliseconds(200);
    const std::int64_t playing = Audio().GetPosition(G().gMusicStream);
    Tick();
    EXPECT_EQ(Audio().GetPosition(G().gMusicStream), playing);
}

TEST_F(PlaybackTest, VolumeSliderSetsTheMusicAndClipAndIsStored) {
    StartWith(songs_);
    DoubleClick(1);
    kit::Slider& volume = Slider("滑块条_音量");
    EXPECT_FALSE(volume.Visible());
    ClickOn(Button("超级按钮_音量"));
    EXPECT_TRUE(volume.Visible());
    EXPECT_TRUE(playertest::OnTop(volume)) << "the slider is seen above the effect board";

    // A click low on the vertical slider makes it quieter (0 at the top is the loudest).
    playertest::ClickSliderAt(volume, 0.95);
    const int position = volume.Position();
    ASSERT_GT(position, 0);
    float music = 0;
    ASSERT_TRUE(Audio().GetVolume(G().gMusicStream, music));
    EXPECT_FLOAT_EQ(music, (100 - position) * 0.01f);
    EXPECT_EQ(ReadConfiguration(kConfigFile, "Sonaro音量", "当前使用音量"), std::to_string(position));
    EXPECT_EQ(volume.FilledValue(), position);

    playertest::LeaveControl(volume);
    EXPECT_FALSE(volume.Visible());
    EXPECT_EQ(ReadConfiguration(kConfigFile, "Sonaro音量", "当前使用音量"), std::to_string(position));

    RestartPlayer();
    EXPECT_EQ(Slider("滑块条_音量").Position(), position);
}

TEST_F(PlaybackTest, APadClipMixesBesideTheSong) {
    PutFile("\\Sound\\热门音效\\叮.mp3", Bytes(ShippedClip("热门音效", "叮.mp3")));
    Store("Sonaro音量", "当前使用音量", "50");
    StartWith(songs_);
    DoubleClick(1);
    audio::AdvanceFrames(1000);
    audio::StartRecording(2);
    kit::IconList& pads = Main().Get<kit::IconList>("图标列表框_音效容器");
    QPoint pad;
    ASSERT_TRUE(playertest::ItemPoint(pads, 1, pad));
    QTest::mouseClick(static_cast<kit::detail::IconListWidget*>(playertest::WidgetOf(pads))->viewport(),
                      Qt::LeftButton, Qt::NoModifier, pad);
    ASSERT_NE(G().gEffectStream, 0u);
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1) << "the song goes on";
    audio::AdvanceFrames(2000);
    const std::vector<int16_t> mixed = audio::TakeRecording(2);
    const std::vector<int16_t> song = Decoded(songs_[0].audio);
    const std::vector<int16_t> clip = Decoded(Bytes(ShippedClip("热门音效", "叮.mp3")));
    ASSERT_EQ(mixed.size(), 4000u);
    for (size_t i = 0; i < mixed.size(); ++i) {
        const double expected = std::clamp(song[2000 + i] * 0.5 + clip[i] * 0.6, -32768.0, 32767.0);
        ASSERT_LE(std::abs(mixed[i] - expected), 1.0) << "sample " << i;
    }

    // The next song start sets the device up again, which ends the clip.
    const HSTREAM clipStream = G().gEffectStream;
    ClickOn(Button("超级按钮_下一曲"));
    WaitForSong();
    EXPECT_EQ(Audio().IsActive(clipStream), 0);
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
}

TEST_F(PlaybackTest, FavouritesPlayTheirOwnEntryWithTheRedHeart) {
    StartWith({songs_[0], songs_[1]}, {songs_[2], songs_[1], songs_[0]});
    ClickListNode(3);
    ASSERT_EQ(SongList().ItemCount(), 3);
    DoubleClick(3);
    EXPECT_EQ(G().gCurrentSongHash, songs_[0].hash);
    EXPECT_EQ(service_.HashesRequested(kInfo), std::vector<std::string>{songs_[0].hash});
    EXPECT_EQ(Button("超级按钮_喜欢").Picture(), ReadSkinPicture("喜欢红.png"));

    // A song not among the favourites has the plain heart; one already downloaded the downloaded picture.
    PutFile("\\Sound\\音乐\\歌曲\\" + Name(songs_[1]) + ".mp3", "mp3");
    G().gFavouriteHashes.clear();
    ClickListNode(1);
    DoubleClick(2);
    EXPECT_EQ(Button("超级按钮_喜欢").Picture(), ReadSkinPicture("喜欢白.png"));
    EXPECT_EQ(Button("超级按钮_下载").Picture(), ReadSkinPicture("已下载白.png"));
}

TEST_F(PlaybackTest, LikeAddsThePlayingSongToTheFavouritesOnce) {
    StartWith(songs_, {songs_[2]});
    DoubleClick(2);
    EXPECT_EQ(Button("超级按钮_喜欢").Picture(), ReadSkinPicture("喜欢白.png"));
    ClickOn(Button("超级按钮_喜欢"));
    ClickOn(Button("超级按钮_喜欢"));
    EXPECT_EQ(G().gFavouriteHashes, (std::vector<std::string>{songs_[2].hash, songs_[1].hash}));
    EXPECT_EQ(G().gFavouriteNames, (std::vector<std::string>{Name(songs_[2]), Name(songs_[1])}));
    EXPECT_EQ(files::ReadFile(kFavouritesFile),
              PlaylistText({songs_[2].hash, songs_[1].hash}, {Name(songs_[2]), Name(songs_[1])}));
    EXPECT_EQ(Button("超级按钮_喜欢").Picture(), ReadSkinPicture("喜欢红.png"));
    EXPECT_TRUE(responder_->messageBoxes.empty());

    // The favourites open under their node hold the new entry, which plays with the red heart.
    ClickListNode(3);
    ASSERT_EQ(SongList().ItemCount(), 2);
    DoubleClick(2);
    EXPECT_EQ(G().gCurrentSongHash, songs_[1].hash);
    EXPECT_EQ(Button("超级按钮_喜欢").Picture(), ReadSkinPicture("喜欢红.png"));
}

TEST_F(PlaybackTest, LikeWithNothingPlayingSaysSo) {
    StartWith(songs_);
    ClickOn(Button("超级按钮_喜欢"));
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "");
    EXPECT_EQ(responder_->messageBoxes[0].text, "当前没有正在播放的歌曲");

    // After a single-play end the stream is freed: nothing plays again.
    SelectModeSinglePlay();
    DoubleClick(1);
    PlayToTheEnd();
    ClickOn(Button("超级按钮_喜欢"));
    EXPECT_EQ(responder_->messageBoxes.size(), 2u);
}

TEST_F(PlaybackTest, ASecondStartWhileTheFirstAddressIsFetchedWins) {
    StartWith(songs_);
    audio::StartRecording(2);
    // While the first start's song info comes in, the user double-clicks another entry.
    bool nested = false;
    kit::testing::SetDoEventsHook([&] {
        if (!nested && service_.Hits(kInfo) == 1) {
            nested = true;
            ASSERT_TRUE(DoubleClickItem(SongList(), 3));
        }
    });
    ASSERT_TRUE(DoubleClickItem(SongList(), 1));
    kit::testing::SetDoEventsHook({});
    ASSERT_TRUE(nested);
    WaitForSong();

    EXPECT_EQ(service_.HashesRequested(kInfo), (std::vector<std::string>{songs_[0].hash, songs_[2].hash}));
    EXPECT_EQ(service_.Hits("/audio/" + songs_[0].hash + ".mp3"), 0u) << "the overtaken start opens nothing";
    EXPECT_EQ(G().gCurrentSongIndex, 3);
    EXPECT_EQ(G().gCurrentSongName, Name(songs_[2]));
    EXPECT_EQ(SongHashPlaying(), songs_[2].hash);
    EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), songs_[2].picture);
    // Handles only grow: the song's handle is the newest, and every earlier one is no stream.
    for (HSTREAM h = 1; h < G().gMusicStream; ++h) {
        EXPECT_EQ(Audio().IsActive(h), 0) << h;
    }
    audio::AdvanceMilliseconds(100);
    ExpectSamples(audio::TakeRecording(2), Decoded(songs_[2].audio), 0, 1.0);
}

// The budget tests run the network's clock five times as fast as the real one: their answers and bounds lie
// seconds apart on it, a second of real time or more, so a busy machine's delays change nothing.
constexpr int kBudgetClockSpeed = 5;

// A song start chains the probe, the lyrics, the play address and the artist picture; a service that answers
// each of them slowly, each within its own limit, holds the window no longer than one read may in all. The
// steps that find nothing left fail as their own time-outs do.
TEST_F(PlaybackTest, ASongStartWaitsNoLongerThanTheWindowsLimitInAll) {
    Store("桌面歌词", "开关选项", "词禁");
    for (const ServiceSong& song : songs_) {
        // The song data (lyrics and picture address) comes whole in 6 s, well inside the window's limit; the
        // song info in 19 s, inside its own limit but not in what the lyrics leave, with the address last,
        // so a cut-off answer names none; the picture in 19 s.
        std::string info = service_.SongInfoJson(song);
        info.insert(1, "\"note\":\"" + std::string(2000, 'n') + "\",");
        service_.SetRawAnswer("info", song.hash,
                              testsupport::Slowly({.body = info}, 19000, kBudgetClockSpeed));
        service_.SetRawAnswer(
            "data", song.hash,
            testsupport::Slowly({.body = service_.SongDataJson(song)}, 6000, kBudgetClockSpeed));
        server_.Route("/pic/" + song.hash + ".png",
                      testsupport::Slowly({.body = song.picture, .contentType = "image/png"}, 19000,
                                          kBudgetClockSpeed));
    }
    StartWith(songs_);
    net::SetTimeoutLimit(0);
    QWidget* next = playertest::WidgetOf(Button("超级按钮_下一曲"));
    struct Case {
        const char* name;
        std::function<void()> start;
        int index;
    };
    const Case cases[] = {
        {"double-click on an entry", [&] { ASSERT_TRUE(DoubleClickItem(SongList(), 1)); }, 1},
        {"next", [&] { QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.ClearRequests();
        Main().Get<kit::PictureBox>("图片框_歌手头像").SetPicture("");
        testsupport::FastNetClock clock(kBudgetClockSpeed);
        c.start();
        // The waits ended where the window's limit ran out; each on its own limit they take 50 s.
        const long long held = clock.WaitsEnded();
        EXPECT_LE(held, net::kWindowReadLimitMs + 8000);
        EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
        EXPECT_EQ(G().gCurrentSongIndex, c.index);
        const ServiceSong& song = songs_[c.index - 1];
        // The lyrics came whole first; the play address was cut off where the limit ran out, so no stream
        // was asked for; the artist picture's song data never went out, and the box shows the fallback
        // picture.
        EXPECT_EQ(files::ReadFile("\\Sound\\音乐\\tmp\\歌词\\" + Name(song) + ".lrc"), song.lyrics);
        EXPECT_EQ(service_.HashesRequested(kInfo), std::vector<std::string>{song.hash});
        EXPECT_EQ(service_.HashesRequested(kData), std::vector<std::string>{song.hash});
        EXPECT_EQ(service_.Hits("/audio/" + song.hash + ".mp3"), 0u);
        EXPECT_EQ(service_.Hits("/pic/" + song.hash + ".png"), 0u);
        EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), ReadSkinPicture("LOGO.png"));
        EXPECT_EQ(responder_->messageBoxes.size(), 0u);
    }
}

// Waiting for the web stream's first frame is one of the waits too: after lyrics that took most of the
// window's limit, a stream that is slow to begin (within its own limit) gets only what remains.
TEST_F(PlaybackTest, AStreamSlowToBeginGetsWhatRemainsOfTheStartsWait) {
    Store("桌面歌词", "开关选项", "词禁");
    const ServiceSong& song = songs_[0];
    // The lyrics come whole in 12 s, 8 s inside the window's limit; the stream's first bytes after 9.5 s,
    // inside its own 10 s but not in the 8 s the lyrics leave.
    service_.SetRawAnswer(
        "data", song.hash,
        testsupport::Slowly({.body = service_.SongDataJson(song)}, 12000, kBudgetClockSpeed));
    server_.Route("/audio/" + song.hash + ".mp3", {.body = song.audio,
                                                   .contentType = "audio/mpeg",
                                                   .stallMs = testsupport::RealMs(9500, kBudgetClockSpeed)});
    StartWith(songs_);
    net::SetTimeoutLimit(0);
    testsupport::FastNetClock clock(kBudgetClockSpeed);
    ASSERT_TRUE(DoubleClickItem(SongList(), 1));
    // Each on its own limit, the waits take 33.5 s.
    const long long held = clock.WaitsEnded();
    EXPECT_LE(held, net::kWindowReadLimitMs + 6000);
    EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
    // The lyrics came whole; the stream was asked for and given up as a stream that does not begin in time;
    // the artist picture's song data never went out.
    EXPECT_EQ(files::ReadFile("\\Sound\\音乐\\tmp\\歌词\\" + Name(song) + ".lrc"), song.lyrics);
    EXPECT_EQ(service_.Hits("/audio/" + song.hash + ".mp3"), 1u);
    EXPECT_EQ(G().gMusicStream, 0u);
    EXPECT_EQ(service_.HashesRequested(kData), std::vector<std::string>{song.hash});
    EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), ReadSkinPicture("LOGO.png"));
}

// Every other user action that makes the window wait for the service holds it no longer than one read may,
// however slowly the service sends: here each answer begins at once and then comes 8 bytes every two
// seconds, without end. Each action is made as a user makes it, while a song plays; its request goes out
// once and is cut off where the window's limit runs out, and the action ends as after a failed read.
TEST_F(PlaybackTest, EachActionThatWaitsForTheServiceHoldsTheWindowNoLongerThanItsLimit) {
    Store("桌面歌词", "开关选项", "词显");  // off: the button turns the desktop lyrics on
    testsupport::FakeSearchService search(server_);
    const auto catalogue = testsupport::NumberedSongs(60);
    search.SetCatalogue(catalogue);
    StartWith(songs_);
    DoubleClick(1);
    ASSERT_EQ(Audio().IsActive(G().gMusicStream), 1);
    const ServiceSong& song = songs_[0];
    kit::Slider& progress = Slider("滑块条_音乐进度");
    kit::MultiColumnList& results = Main().Get<kit::MultiColumnList>("超级列表框_搜索结果");
    auto endless = [](std::string body) {
        testsupport::Reply reply{.body = std::move(body)};
        reply.endless = true;
        reply.trickleBytes = 8;
        reply.trickleDelayMs = testsupport::RealMs(2000, kBudgetClockSpeed);
        return reply;
    };
    auto slowSongData = [&] {
        service_.SetRawAnswer("data", song.hash, endless(service_.SongDataJson(song)));
    };
    // A search answered at once, then every later page slowly.
    auto searchThenSlowPages = [&] {
        search.SetReply(std::nullopt);
        playertest::TypeInto(Main().Get<kit::EditBox>("编辑框_搜索"), u8"歌");
        ClickOn(Button("超级按钮_搜索"));
        ASSERT_TRUE(G().gSearchHasTrailer);
        search.SetReply(endless(testsupport::SearchAnswerJson(catalogue)));
    };
    const std::string lyricsFile = "\\Sound\\音乐\\tmp\\歌词\\" + Name(song) + ".lrc";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        std::string path;  // the one request the action sends
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a second seek further on",
         [&] {
             playertest::ClickSliderAt(progress, 0.9);
             slowSongData();
         },
         [&] { playertest::ClickSliderAt(progress, 0.9); }, kData, [] {}},
        {"the desktop-lyrics button", slowSongData, [&] { ClickOn(Button("超级按钮_歌词")); }, kData, [] {}},
        {"the full-lyrics tab", slowSongData, [&] { ClickOn(Button("超级按钮_完整歌词")); }, kData, [] {}},
        {"the download button",
         [&] {
             // The address comes last in the answer, so the part that arrives names none.
             std::string info = service_.SongInfoJson(song);
             info.insert(1, "\"note\":\"" + std::string(2000, 'n') + "\",");
             service_.SetRawAnswer("info", song.hash, endless(info));
         },
         [&] { ClickOn(Button("超级按钮_下载")); }, kInfo,
         [&] {
             ASSERT_EQ(responder_->messageBoxes.size(), 1u);
             EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示你 :");
             EXPECT_TRUE(responder_->fileDialogs.empty()) << "no address, no download";
         }},
        {"the strong-search button", searchThenSlowPages,
         [&] { playertest::ClickButton(Main().Get<kit::Button>("按钮EX1")); }, "/song_search_v2",
         [&] { EXPECT_EQ(search.PageSizes().back(), "50"); }},
        {"a double-click on the count row", searchThenSlowPages,
         [&] { playertest::DoubleClickCell(results, results.RowCount(), 1); }, "/song_search_v2",
         [&] { EXPECT_EQ(search.PageSizes().back(), "50"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        server_.ClearRequests();
        responder_->messageBoxes.clear();
        const std::string lyrics = files::ReadFile(lyricsFile);
        testsupport::FastNetClock clock(kBudgetClockSpeed);
        c.act();
        const long long held = clock.WaitsEnded();
        EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
        EXPECT_LE(held, net::kWindowReadLimitMs + 8000);
        EXPECT_EQ(server_.RequestCount(), 1u);
        EXPECT_EQ(service_.Hits(c.path), 1u);
        c.check();
        EXPECT_EQ(files::ReadFile(lyricsFile), lyrics) << "a failed read keeps the lyrics file";
        EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1) << "the song plays on";
    }
}

// A click on a caption button while a song starts (the play address lets window messages run) opens its
// window, the skins or the settings, once the song has started, not inside the start, where the window's
// modal loop would hold the song for as long as the window stays open.
TEST_F(PlaybackTest, AWindowAskedForDuringASongStartOpensOnceTheSongPlays) {
    StartWith(songs_);
    auto clickCaption = [](kit::Window& window, int number) {
        QToolButton* button = window.Impl().captionButtons.at(number - 1).data();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    };
    struct Case {
        const char* name;
        int mainCaptionButton;
        std::function<kit::Window*()> window;  // the open window, or nullptr
        int song;
    };
    const Case cases[] = {
        {"settings", 2,
         []() -> kit::Window* { return G().gSettingsWindow ? &G().gSettingsWindow->Window() : nullptr; }, 2},
        {"skins", 1, []() -> kit::Window* { return G().gSkinWindow ? &G().gSkinWindow->Window() : nullptr; },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.ClearRequests();
        int opened = 0;
        bool playingWhenOpened = false;
        bool clickedDuringStart = false;
        // Watches for the window as long as the case runs; each time it shows, notes whether the song plays
        // and closes it as a user does, with its close button. A window that does not show within the
        // deadline, or stays open, is closed all the same, so no modal loop is left running.
        QTimer watch;
        QElapsedTimer waited;
        bool seen = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            kit::Window* window = c.window();
            if (window == nullptr) {
                seen = false;
                return;
            }
            if (!seen) {
                seen = true;
                waited.start();
            }
            if (!window->Visible()) {
                if (waited.elapsed() > 10000) {
                    ADD_FAILURE() << "the window did not show";
                    window->Destroy();
                }
                return;
            }
            ++opened;
            playingWhenOpened = Audio().IsActive(G().gMusicStream) == 1 &&
                                G().gCurrentStreamUrl == service_.AudioUrl(songs_[c.song - 1].hash);
            clickCaption(*window, 1);
            if (!window->Destroyed()) {
                ADD_FAILURE() << "the close button left the window open";
                window->Destroy();
            }
        });
        watch.start(5);
        kit::testing::SetDoEventsHook([&] {
            if (!clickedDuringStart && service_.Hits(kInfo) == 1) {
                clickedDuringStart = true;
                // An impatient user clicks twice: the window still opens once.
                clickCaption(Main().Window(), c.mainCaptionButton);
                clickCaption(Main().Window(), c.mainCaptionButton);
            }
        });
        ASSERT_TRUE(DoubleClickItem(SongList(), c.song));
        kit::testing::SetDoEventsHook({});
        ASSERT_TRUE(clickedDuringStart);
        WaitForSong();

        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(playingWhenOpened) << "the window opened inside the song's start";
        EXPECT_EQ(c.window(), nullptr);
        EXPECT_EQ(G().gCurrentSongIndex, c.song);
        EXPECT_EQ(SongHashPlaying(), songs_[c.song - 1].hash);
        EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
        EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), songs_[c.song - 1].picture);

        // With no action under way the button opens the window at once.
        opened = 0;
        clickCaption(Main().Window(), c.mainCaptionButton);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(c.window(), nullptr);
    }
}

// A right click makes another entry the current one, and previous and next step from it; but the lyrics, the
// artist picture and the download of the song that plays stay that song's, under its own name.
TEST_F(PlaybackTest, ARightClickedEntryNeverTakesThePlayingSongsLyricsPictureOrDownload) {
    StartWith(songs_);
    const auto rightClick = [this](int item) {
        responder_->menuAnswers.push_back("");
        QTest::mouseClick(playertest::ViewportOf(SongList()), Qt::RightButton, Qt::NoModifier,
                          playertest::ItemCentre(SongList(), item));
    };
    // While the first song's play address comes in, the user right-clicks entry 2.
    bool nested = false;
    kit::testing::SetDoEventsHook([&] {
        if (!nested && service_.Hits(kInfo) == 1) {
            nested = true;
            rightClick(2);
        }
    });
    DoubleClick(1);
    kit::testing::SetDoEventsHook({});
    ASSERT_TRUE(nested);
    ASSERT_EQ(responder_->menus.size(), 1u);
    ASSERT_EQ(G().gCurrentSongIndex, 2);
    EXPECT_EQ(SongHashPlaying(), songs_[0].hash);
    EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), songs_[0].picture);

    // The lyrics loads that follow: a second forward seek and the full-lyrics tab.
    kit::Slider& progress = Slider("滑块条_音乐进度");
    playertest::ClickSliderAt(progress, 0.3);
    playertest::ClickSliderAt(progress, 0.6);
    ClickOn(Button("超级按钮_完整歌词"));
    const std::vector<std::string> asked = service_.HashesRequested(kData);
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked, std::vector<std::string>(asked.size(), songs_[0].hash));
    const std::string lyricsFolder = "\\Sound\\音乐\\tmp\\歌词\\";
    EXPECT_EQ(files::ReadFile(lyricsFolder + Name(songs_[0]) + ".lrc"), songs_[0].lyrics);
    EXPECT_FALSE(Exists(lyricsFolder + Name(songs_[1]) + ".lrc"));

    // The download button saves the playing song's audio under its name.
    std::filesystem::create_directories(files::ToNativePath("\\Sound\\音乐\\歌曲"));
    responder_->fileAnswers.push_back({"chosen.mp3"});
    ClickOn(Button("超级按钮_下载"));
    EXPECT_EQ(service_.HashesRequested(kInfo), (std::vector<std::string>{songs_[0].hash, songs_[0].hash}));
    EXPECT_TRUE(files::ReadFile("\\Sound\\音乐\\歌曲\\" + Name(songs_[0]) + ".mp3") == songs_[0].audio)
        << "the playing song's audio under its name";
    EXPECT_FALSE(Exists("\\Sound\\音乐\\歌曲\\" + Name(songs_[1]) + ".mp3"));

    // Next steps on from the right-clicked entry.
    ClickOn(Button("超级按钮_下一曲"));
    WaitForSong();
    EXPECT_EQ(G().gCurrentSongIndex, 3);
    EXPECT_EQ(SongHashPlaying(), songs_[2].hash);
    EXPECT_EQ(Main().Get<kit::PictureBox>("图片框_歌手头像").Picture(), songs_[2].picture);
}

TEST_F(PlaybackTest, BadAnswersPlayNothingAndTheModeCarriesOn) {
    StartWith(songs_);
    SelectModeListLoop();
    const std::string hash = songs_[0].hash;
    testsupport::Reply notMp3{200, "<html><body>not here</body></html>", "text/html"};
    server_.Route("/audio/notmp3.mp3", notMp3);
    testsupport::Reply cut;
    cut.body = songs_[0].audio;
    cut.cutAfter = 600;
    server_.Route("/audio/cut.mp3", cut);
    const std::vector<std::pair<std::string, testsupport::Reply>> answers = {
        {"no address", {200, "{\"status\":1,\"bitRate\":128}"}},
        {"not a web address", {200, "{\"url\":\"file:\\/\\/\\/etc\\/passwd\"}"}},
        {"404 audio", {200, "{\"url\":\"" + server_.Url("/audio/missing.mp3") + "\"}"}},
        {"page for audio", {200, "{\"url\":\"" + server_.Url("/audio/notmp3.mp3") + "\"}"}},
        {"song info 404", {404, "<html>404</html>"}},
    };
    for (const auto& [what, reply] : answers) {
        SCOPED_TRACE(what);
        service_.SetRawAnswer("info", hash, reply);
        DoubleClick(1);
        EXPECT_EQ(G().gCurrentSongIndex, 1);
        EXPECT_EQ(Audio().IsActive(G().gMusicStream), 0);
        EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000);
        // The first tick finds no stream and the list loop moves on to the next entry.
        Tick();
        WaitForSong();
        EXPECT_EQ(G().gCurrentSongIndex, 2);
        EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    }

    // A stream cut short plays what came and then ends as a song does.
    service_.SetRawAnswer("info", hash, {200, "{\"url\":\"" + server_.Url("/audio/cut.mp3") + "\"}"});
    DoubleClick(1);
    PlayToTheEnd();
    EXPECT_EQ(G().gCurrentSongIndex, 2);
}

TEST_F(PlaybackTest, ASearchResultPlaysByDoubleClickAndByItsPlayPicture) {
    PutSkinPicture("b1.png", 0x00aa00);
    PutSkinPicture("b2.png", 0x0000aa);
    PutSkinPicture("b3.png", 0xaa0000);
    testsupport::FakeSearchService search(server_);
    auto utf8 = [](std::u8string_view text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size());
    };
    search.SetCatalogue({{utf8(u8"甲"), utf8(u8"歌1"), songs_[0].hash},
                         {utf8(u8"乙"), utf8(u8"歌2"), songs_[1].hash},
                         {utf8(u8"丙"), utf8(u8"歌3"), songs_[2].hash}});
    StartWith({songs_[0]});
    playertest::TypeInto(Main().Get<kit::EditBox>("编辑框_搜索"), u8"歌");
    ClickOn(Button("超级按钮_搜索"));
    kit::MultiColumnList& results = Main().Get<kit::MultiColumnList>("超级列表框_搜索结果");
    ASSERT_GE(results.RowCount(), 3);

    // A double-click on the second result adds it to the default list and plays it.
    playertest::DoubleClickCell(results, 2, 1);
    WaitForSong();
    EXPECT_EQ(G().gDefaultListHashes, (std::vector<std::string>{songs_[0].hash, songs_[1].hash}));
    EXPECT_EQ(G().gCurrentSongIndex, 2);
    EXPECT_EQ(G().gCurrentSongHash, songs_[1].hash);
    EXPECT_EQ(service_.HashesRequested(kInfo), std::vector<std::string>{songs_[1].hash});
    EXPECT_EQ(SongHashPlaying(), songs_[1].hash);
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000);

    // The play picture of the first result: its song is the list's first entry already, which plays.
    playertest::ClickCell(results, 1, 4);
    WaitForSong();
    EXPECT_EQ(G().gCurrentSongIndex, 1);
    EXPECT_EQ(SongHashPlaying(), songs_[0].hash);
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    EXPECT_EQ(G().gDefaultListHashes.size(), 2u);
}

TEST_F(PlaybackTest, NoNetworkKeepsTheOldSong) {
    StartWith(songs_);
    DoubleClick(1);
    const HSTREAM playing = G().gMusicStream;
    setenv("SONARO_PROBE_URL", "http://127.0.0.1:1/", 1);
    DoubleClick(2);
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "");
    EXPECT_EQ(responder_->messageBoxes[0].text, "           网络未连接，无法播放网络歌曲");
    EXPECT_EQ(G().gMusicStream, playing);
    EXPECT_EQ(Audio().IsActive(playing), 1);
    EXPECT_EQ(G().gCurrentSongIndex, 1);
}

TEST_F(PlaybackTest, TabsDecideWhatPlays) {
    StartWith(songs_);
    DoubleClick(1);

    // The full-lyrics tab hides the list but its entries still follow one another (the tab's own click
    // comes with the lyrics panel; here its buttons are set as that click leaves them).
    Button("超级按钮_播放列表").SetSelected(false);
    Button("超级按钮_完整歌词").SetSelected(true);
    ClickOn(Button("超级按钮_下一曲"));
    WaitForSong();
    EXPECT_EQ(G().gCurrentSongIndex, 2);
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1);
    EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000);

    // The download tab plays nothing and says nothing, also when the next button asks for a song.
    Button("超级按钮_完整歌词").SetSelected(false);
    ClickOn(Button("超级按钮_下载列表"));
    ASSERT_TRUE(Button("超级按钮_下载列表").Selected());
    const std::size_t infos = service_.Hits(kInfo);
    ClickOn(Button("超级按钮_下一曲"));
    PlaySongListItem(3);
    EXPECT_EQ(service_.Hits(kInfo), infos);
    EXPECT_TRUE(responder_->messageBoxes.empty());
    EXPECT_EQ(G().gCurrentSongIndex, 2);
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 1) << "the song plays on";
    EXPECT_EQ(Timer("时钟_播放进度").Period(), 1000) << "with its progress";
}

}  // namespace

// Through the window, as a user's mouse reaches them: each press lands on whatever is shown at that point,
// so a control another covers, or a fast second press that Qt turns into a double-click, is met as a user
// meets it.
TEST_F(PlaybackTest, TransportControlsTakeTheMouseThroughTheWindow) {
    StartWith(songs_);
    QWidget* form = playertest::WidgetOf(Button("超级按钮_播放"))->window();
    QWindow* window = form->windowHandle();
    ASSERT_NE(window, nullptr);
    auto centre = [&](kit::Control& control) {
        QWidget* widget = playertest::WidgetOf(control);
        return widget->mapTo(form, widget->rect().center());
    };
    auto click = [&](const char* name) {
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(Button(name)));
    };

    DoubleClick(2);
    click("超级按钮_下一曲");
    WaitForSong();
    EXPECT_EQ(G().gCurrentSongIndex, 3);
    click("超级按钮_上一曲");
    WaitForSong();
    EXPECT_EQ(G().gCurrentSongIndex, 2);

    // Pause, then two fast presses: the first plays on, the second pauses again.
    click("超级按钮_播放");
    ASSERT_EQ(Audio().IsActive(G().gMusicStream), 3);
    QTest::mouseDClick(window, Qt::LeftButton, {}, centre(Button("超级按钮_播放")));
    EXPECT_EQ(Audio().IsActive(G().gMusicStream), 3) << "both presses of a double-click count";
    EXPECT_EQ(Button("超级按钮_播放").Picture(), ReadSkinPicture("播放白.png"));

    // The mode pop-up lies over the effect board: its buttons take the click, not the pads below.
    kit::GroupBox& popup = Main().Get<kit::GroupBox>("分组框_播放模式");
    click("超级按钮_播放模式");
    ASSERT_TRUE(popup.Visible());
    click("超级按钮_顺序播放");
    EXPECT_EQ(G().gPlayMode, "顺序播放");
    EXPECT_FALSE(popup.Visible());
    EXPECT_EQ(G().gEffectStream, 0u) << "no pad under the pop-up played";

    // The volume slider pops up over the board too; a press low on it makes the music quieter.
    kit::Slider& volume = Slider("滑块条_音量");
    click("超级按钮_音量");
    ASSERT_TRUE(volume.Visible());
    QWidget* slider = playertest::WidgetOf(volume);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      slider->mapTo(form, QPoint(slider->width() / 2, slider->height() * 95 / 100)));
    const int position = volume.Position();
    ASSERT_GT(position, 0);
    float music = 0;
    ASSERT_TRUE(Audio().GetVolume(G().gMusicStream, music));
    EXPECT_FLOAT_EQ(music, (100 - position) * 0.01f);
    EXPECT_EQ(G().gEffectStream, 0u);
}
