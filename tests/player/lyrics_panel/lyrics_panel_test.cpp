// The lyrics panel of the real main window, the lyrics timer following a song on the manual clock, the
// desktop text, the full-lyrics tab and the desktop-lyrics button.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage/gbk_text.h"
#include "platform/drawing/testing.h"
#include "platform/files/files.h"
#include "player/main_window/lyric_lines.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/play_lists.h"
#include "services/defaults/defaults.h"
#include "tests/player/mouse.h"
#include "tests/player/service_fixture.h"
#include "tests/support/fake_music_service.h"

namespace playertest {
namespace {

constexpr char kLyricsFolder[] = "\\Sound\\音乐\\tmp\\歌词\\";
constexpr char kSong[] = "歌手 - 歌名";
const std::string kIndent(13, ' ');

// Twelve lines, one a second from 00:01 to 00:05, then from 00:08 to 00:14 (no line at 00:06 and 00:07).
std::string TwelveLines() {
    std::string file = "[ti:歌名]\r\n[ar:歌手]\r\n";
    const int seconds[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < 12; ++i) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "[00:%02d.50]", seconds[i]);
        file += std::string(stamp) + "第" + std::to_string(i + 1) + "句\r\n";
    }
    return file;
}

std::string Line(int i) {
    return "第" + std::to_string(i) + "句";
}

class LyricsPanelTest : public SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        drawing::testing::SetWorkArea(drawing::Rect{0, 0, 800, 600});
    }
    void TearDown() override {
        SoundPlayerTest::TearDown();
        drawing::testing::ResetAll();
    }

    // What the music service's lyrics load leaves: the song's lyrics file, its text and lines.
    void LoadFixtureLyrics(const std::string& name, const std::string& text) {
        G().gCurrentSongName = name;
        G().gLyricsFolder = kLyricsFolder;
        PutFile(std::string(kLyricsFolder) + name + ".lrc", text);
        G().gLyricsFileText = text;
        G().gLyricsFileLines = gbk::Split(text, "\r\n");
    }

    // The 61-second clip playing on the manual clock as the music.
    void PlaySong() {
        ASSERT_TRUE(G().gAudioEngine->Init(1));
        G().gMusicStream = G().gAudioEngine->CreateStream(testsupport::FixturePath("audio/mono_8k_61s.mp3"));
        ASSERT_NE(G().gMusicStream, 0u);
        ASSERT_TRUE(G().gAudioEngine->Play(G().gMusicStream));
    }
    // Moves the song on to the time and lets the lyrics timer tick.
    void TickAt(int64_t milliseconds) {
        const int64_t now =
            static_cast<int64_t>(G().gAudioEngine->BytesToSeconds(
                                     G().gMusicStream, G().gAudioEngine->GetPosition(G().gMusicStream)) *
                                 1000.0);
        sonaro::audio::AdvanceMilliseconds(milliseconds - now);
        Tick();
    }
    void Tick() { Main().Get<kit::Timer>("时钟_歌词").Raise(kit::Event::Tick); }

    std::string Box(int number) {
        return Main().Get<kit::EditBox>("编辑框EX" + std::to_string(number)).Caption();
    }
    // The ten boxes from the top (编辑框EX10) down.
    std::vector<std::string> Panel() {
        std::vector<std::string> texts;
        for (const char* box : kLyricBoxesTopDown) {
            texts.push_back(Main().Get<kit::EditBox>(box).Caption());
        }
        return texts;
    }
    void FillPanel(const std::string& text) {
        for (const char* box : kLyricBoxesTopDown) {
            Main().Get<kit::EditBox>(box).SetCaption(text);
        }
    }
    // A user's click on a button of the main window.
    void Click(const char* button) { playertest::ClickOn(Main().Get<kit::SuperButton>(button)); }
    int TimerPeriod() { return Main().Get<kit::Timer>("时钟_歌词").Period(); }
    std::string Switch() { return ReadConfiguration(kConfigFile, "桌面歌词", "开关选项"); }
    DesktopLyricsWindow& Desktop() { return *G().gDesktopLyrics; }
    // The other Parts' lyric-state reset (a song stops, a seek, a search result starts).
    void ResetAsPlaybackDoes() {
        ClearLyricLines();
        G().gLyricTimeKeys.clear();
        G().gLyricTexts.clear();
        G().gLyricCursorKey.clear();
        G().gLyricParsedKey.clear();
    }
};

TEST_F(LyricsPanelTest, FirstTickParsesAndShowsTheSlogans) {
    StartPlayer();
    LoadFixtureLyrics(kSong, TwelveLines());
    FillPanel("旧的歌词");
    Tick();
    EXPECT_EQ(Panel(), (std::vector<std::string>{"", "", "", "Quorvel 好品质 好心情",
                                                 defaults::kMakerSiteAddress, "", "", "", "", ""}));
    EXPECT_EQ(G().gLyricTimeKeys.size(), 12u);
    EXPECT_EQ(G().gLyricKeyList.substr(0, 12), "00:01,00:02,");
    EXPECT_EQ(G().gLyricCursor, 1);
}

TEST_F(LyricsPanelTest, SongPositionDrivesTheCurrentLine) {
    StartPlayer();
    LoadFixtureLyrics(kSong, TwelveLines());
    OpenDesktopLyrics();
    PlaySong();
    Tick();  // parses

    // From the tick after the parse the panel stands on the first line, before its time comes.
    TickAt(300);
    EXPECT_EQ(G().gLyricCursor, 1);
    EXPECT_EQ(Box(7), Line(1));

    TickAt(1200);
    EXPECT_EQ(Panel(), (std::vector<std::string>{"", "", "", Line(1), Line(2), Line(3), Line(4), Line(5),
                                                 Line(6), Line(7)}));
    EXPECT_EQ(Desktop().Text(), ToWideText(Line(1) + "\r\n" + kIndent + Line(2)));

    TickAt(4300);
    EXPECT_EQ(G().gLyricCursor, 4);
    EXPECT_EQ(Panel(), (std::vector<std::string>{Line(1), Line(2), Line(3), Line(4), Line(5), Line(6),
                                                 Line(7), Line(8), Line(9), Line(10)}));
    EXPECT_EQ(Desktop().Text(), ToWideText(Line(4) + "\r\n" + kIndent + Line(5)));
    EXPECT_EQ(Desktop().HighlightPercent(), 0);

    // Between lines (00:06 and 00:07 carry none) the cursor stays.
    TickAt(5100);
    TickAt(6500);
    TickAt(7500);
    EXPECT_EQ(G().gLyricCursor, 5);
    EXPECT_EQ(Box(7), Line(5));

    // At the last line the boxes below keep what they had and the desktop text stays.
    TickAt(13200);
    EXPECT_EQ(Box(7), Line(11));
    const std::string desktopBefore = Box(1);
    TickAt(14200);
    EXPECT_EQ(G().gLyricCursor, 12);
    EXPECT_EQ(Box(10), Line(9));
    EXPECT_EQ(Box(7), Line(12));
    EXPECT_EQ(Box(6), Line(12)) << "stale: the box below keeps the line it had";
    EXPECT_EQ(Box(1), desktopBefore);
    EXPECT_EQ(Desktop().Text(), ToWideText(Line(11) + "\r\n" + kIndent + Line(12)));

    // The desktop draws the two lines it was given.
    const drawing::Bitmap& frame = Desktop().Frame();
    int opaque = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            opaque += (frame.Pixel(x, y) >> 24) == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, 500);
}

TEST_F(LyricsPanelTest, CursorOnlyMovesForwardUntilAReset) {
    StartPlayer();
    LoadFixtureLyrics(kSong, TwelveLines());
    PlaySong();
    Tick();
    TickAt(4300);
    ASSERT_EQ(G().gLyricCursor, 4);
    // A seek back: the position now reads 00:02, an earlier key: the cursor stays.
    ASSERT_TRUE(G().gAudioEngine->SetPosition(G().gMusicStream, 2 * 176400 + 17640));
    Tick();
    EXPECT_EQ(G().gLyricCursor, 4);
    // The seek's reset lets the next tick parse again and the one after find the line.
    ResetAsPlaybackDoes();
    EXPECT_EQ(Panel(), std::vector<std::string>(10, ""));
    Tick();
    EXPECT_EQ(G().gLyricCursor, 1);
    EXPECT_EQ(Box(7), "Quorvel 好品质 好心情");
    Tick();
    EXPECT_EQ(G().gLyricCursor, 2);
    EXPECT_EQ(Box(7), Line(2));
}

TEST_F(LyricsPanelTest, FewerThanThreeLinesNeverFill) {
    StartPlayer();
    LoadFixtureLyrics(kSong, "[00:01.00]一\r\n[00:02.00]二\r\n");
    PlaySong();
    Tick();
    TickAt(1500);
    TickAt(2500);
    EXPECT_EQ(G().gLyricCursor, 2);
    EXPECT_EQ(Box(7), "Quorvel 好品质 好心情");
    EXPECT_EQ(Box(6), defaults::kMakerSiteAddress);
}

TEST_F(LyricsPanelTest, LyricsEndingInABlankLineStillShow) {
    StartPlayer();
    PlaySong();
    // The text's last line is empty: the loaded lines end in "".
    LoadFixtureLyrics(kSong, "[00:01.00]一\r\n[00:02.00]二\r\n[00:03.00]三\r\n[00:04.00]四\r\n\r\n");
    ASSERT_EQ(G().gLyricsFileLines.back(), "");
    ResetAsPlaybackDoes();
    Tick();
    EXPECT_EQ(G().gLyricTimeKeys.size(), 4u);
    TickAt(2200);
    EXPECT_EQ(Box(7), "二");

    // The next song's lyrics after its reset, ending the same way.
    ResetAsPlaybackDoes();
    LoadFixtureLyrics("另一首", "[00:02.00]甲\r\n[00:03.00]乙\r\n[00:04.00]丙\r\n\r\n");
    Tick();
    Tick();
    EXPECT_EQ(Box(7), "甲");
    // A new load of other lyrics without a reset parses them too, replacing the old lines.
    LoadFixtureLyrics("另一首", "[00:02.00]子\r\n[00:03.00]丑\r\n[00:04.00]寅\r\n[00:05.00]卯\r\n\r\n");
    Tick();
    EXPECT_EQ(G().gLyricTimeKeys.size(), 4u);
    Tick();
    EXPECT_EQ(Box(7), "子");
}

TEST_F(LyricsPanelTest, MissingOrUnsafeLyricsFileShowsTheName) {
    StartPlayer();
    const std::string lines = "[00:01.00]一\r\n[00:02.00]二\r\n[00:03.00]三\r\n";
    PutFile("\\Sound\\音乐\\tmp\\outside.lrc", lines);
    // A lead byte without its second byte would take the "/" after it along: on disk the name is a
    // replacement character, a separator and a name in a folder below.
    const auto below = files::ToNativePath(kLyricsFolder) / u8"\uFFFD";
    std::filesystem::create_directories(below);
    std::ofstream(below / "outside.lrc", std::ios::binary) << lines;
    for (const char* name : {"没有歌词文件的歌", "..\\outside", "../outside", "a/b", "", "\x81/outside"}) {
        SCOPED_TRACE(name);
        FillPanel("旧");
        G().gCurrentSongName = name;
        G().gLyricsFolder = kLyricsFolder;
        G().gLyricsFileText = "[00:01.00]x\r\n";
        G().gLyricsFileLines = {"[00:01.00]x", ""};
        ResetAsPlaybackDoes();
        Tick();
        EXPECT_EQ(Panel(), (std::vector<std::string>{"", "", "", "Quorvel", "", "", "", "", "", ""}));
        EXPECT_TRUE(G().gLyricTimeKeys.empty());
        Tick();
        EXPECT_EQ(Box(7), "Quorvel") << "nothing follows the position";
    }
    EXPECT_EQ(LyricsFilePath(kLyricsFolder, "歌"), std::string(kLyricsFolder) + "歌.lrc");
    EXPECT_EQ(LyricsFilePath(kLyricsFolder, "乗"), std::string(kLyricsFolder) + "乗.lrc")
        << "乗's second byte is no separator";
}

// A lyrics file that is a FIFO without a writer, a folder or a file past the panel's cap is never read: the
// tick returns at once and the panel shows the name, as for a missing file.
TEST_F(LyricsPanelTest, LyricsFileThatIsNoRegularFileOrTooLargeShowsTheName) {
    StartPlayer();
    PlaySong();
    const std::string lines = "[00:01.00]一\r\n[00:02.00]二\r\n[00:03.00]三\r\n";
    std::string large;
    while (large.size() <= 4u * 1024 * 1024) {
        large += lines;
    }
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        {"too large",
         [&large](const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << large; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("歌 ") + c.what;
        PutFile(std::string(kLyricsFolder) + "占位.lrc", "");
        c.make(files::ToNativePath(std::string(kLyricsFolder) + name + ".lrc"));
        FillPanel("旧");
        G().gCurrentSongName = name;
        G().gLyricsFolder = kLyricsFolder;
        G().gLyricsFileText = lines;
        G().gLyricsFileLines = gbk::Split(lines, "\r\n");
        ResetAsPlaybackDoes();
        Tick();
        EXPECT_EQ(Panel(), (std::vector<std::string>{"", "", "", "Quorvel", "", "", "", "", "", ""}));
        EXPECT_TRUE(G().gLyricTimeKeys.empty());
    }
}

TEST_F(LyricsPanelTest, BadLyricsFilesAreHarmless) {
    StartPlayer();
    PlaySong();
    std::string binary;
    for (int i = 0; i < 70000; ++i) {
        binary += static_cast<char>((i * 131) & 0xFF);
    }
    std::string many;
    for (int i = 0; i < 10000; ++i) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "[%02d:%02d.00]", (i / 60) % 100, i % 60);
        many += std::string(stamp) + "行" + std::to_string(i) + "\r\n";
    }
    const std::string cases[] = {
        "",
        binary,
        "只有文字\r\n没有时间\r\n",
        "[00:03.00]三\r\n[00:01.00]一\r\n[00:02.00]二\r\n",  // out of order: file order is kept
        "[xx:yy]坏\r\n[99:99.999]坏\r\n[00:01.00]一\r\n",
        "[00:01.00]" + std::string(200000, 'x') + "\r\n[00:02.00]b\r\n[00:03.00]c\r\n",
        many,
    };
    for (const std::string& text : cases) {
        ResetAsPlaybackDoes();
        LoadFixtureLyrics(kSong, text);
        Tick();
        Tick();
        TickAt(3500);
        EXPECT_LE(G().gLyricCursor, std::max<int>(1, static_cast<int>(G().gLyricTimeKeys.size())));
    }
    EXPECT_EQ(G().gLyricTimeKeys.size(), 10000u);
    EXPECT_EQ(Box(7), "行3");
}

TEST_F(LyricsPanelTest, DesktopButtonSwitchesTheWindowPicturesAndStoredKey) {
    const std::string onPicture = PutSkinPicture("词禁白.png", 0x102030);
    const std::string offPicture = PutSkinPicture("词显白.png", 0x405060);
    Store("桌面歌词", "开关选项", "词显");
    Store("窗口皮肤", "底色", "16777215");
    StartPlayer();
    ASSERT_FALSE(Desktop().IsCreated());
    kit::SuperButton& button = Main().Get<kit::SuperButton>("超级按钮_歌词");
    EXPECT_EQ(button.Picture(), offPicture);

    Click("超级按钮_歌词");
    EXPECT_TRUE(Desktop().IsCreated());
    EXPECT_TRUE(Desktop().GetHandle()->IsVisible());
    EXPECT_EQ(Desktop().Text(), ToWideText("Quorvel-好品质 好心情"));
    EXPECT_EQ(Desktop().GetHandle()->Property(kNoCloseProperty), 1);
    EXPECT_EQ(button.Picture(), onPicture);
    EXPECT_EQ(Switch(), "词禁");
    // The skin colour and its two highlight sums, carried across the bytes: 0x00FFFFFF + 123589 = 0x0101E2C4
    // and 0x00FFFFFF + 169843 = 0x01029772.
    EXPECT_EQ(Desktop().NormalColours()[0], 0xFFFFFFFFu);
    EXPECT_EQ(Desktop().HighlightColours()[0], ColourToArgb(0x0101E2C4));
    EXPECT_EQ(Desktop().HighlightColours()[1], ColourToArgb(0x01029772));
    EXPECT_EQ(TimerPeriod(), 10000) << "nothing plays: no lyrics load";

    Click("超级按钮_歌词");
    EXPECT_FALSE(Desktop().IsCreated());
    EXPECT_EQ(button.Picture(), offPicture);
    EXPECT_EQ(Switch(), "词显");
    EXPECT_EQ(TimerPeriod(), 0) << "outside the lyrics tab the timer stops";
}

TEST_F(LyricsPanelTest, DesktopButtonWorksOnAFreshInstallAndInEveryLook) {
    // No key at all (a fresh install): the first click turns the lyrics on.
    StartPlayer();
    const std::string darkOn = PutSkinPicture("词禁黑.png", 0x0A0B0C);
    const std::string darkOff = PutSkinPicture("词显黑.png", 0x0D0E0F);
    Main().Window().Skin().SetLook(5);
    Click("超级按钮_歌词");
    EXPECT_TRUE(Desktop().IsCreated());
    EXPECT_EQ(Switch(), "词禁");
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), darkOn);
    Click("超级按钮_歌词");
    EXPECT_EQ(Main().Get<kit::SuperButton>("超级按钮_歌词").Picture(), darkOff);
    EXPECT_EQ(Switch(), "词显");

    // A skin colour near the top of the integers: the sums wrap in 32 bits.
    Store("窗口皮肤", "底色", "2147483647");
    Click("超级按钮_歌词");
    EXPECT_EQ(Desktop().NormalColours()[0], ColourToArgb(0x7FFFFFFF));
    EXPECT_EQ(Desktop().HighlightColours()[0],
              ColourToArgb(static_cast<std::int32_t>(0x7FFFFFFFu + 123589u)));
    EXPECT_EQ(Desktop().HighlightColours()[1],
              ColourToArgb(static_cast<std::int32_t>(0x7FFFFFFFu + 169843u)));
}

TEST_F(LyricsPanelTest, FullLyricsTabShowsThePanel) {
    StartPlayer();
    FillPanel("x");
    Click("超级按钮_完整歌词");
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_完整歌词").Selected());
    EXPECT_FALSE(Main().Get<kit::SuperButton>("超级按钮_播放列表").Selected());
    EXPECT_FALSE(Main().Get<kit::SuperButton>("超级按钮_下载列表").Selected());
    const kit::GroupBox& panel = Main().Get<kit::GroupBox>("分组框_歌词");
    EXPECT_EQ(panel.Left(), 0);
    EXPECT_EQ(panel.Top(), 40);
    EXPECT_EQ(panel.Width(), 280);
    EXPECT_EQ(panel.Height(), 410);
    EXPECT_TRUE(panel.Visible());
    for (const char* box : kLyricBoxesTopDown) {
        const kit::EditBox& edit = Main().Get<kit::EditBox>(box);
        EXPECT_EQ(edit.Left(), 0) << box;
        EXPECT_EQ(edit.Width(), 280) << box;
    }
    EXPECT_EQ(Main().Get<kit::EditBox>("编辑框EX7").Top(), 139) << "tops stay as the form has them";
    EXPECT_FALSE(Main().Get<kit::TreeList>("树形列表框_菜单").Visible());
    EXPECT_FALSE(Main().Get<kit::IconList>("图标列表框_歌曲列表").Visible());
    EXPECT_EQ(Box(7), "Quorvel 好品质 好心情");
    EXPECT_EQ(Box(6), defaults::kMakerSiteAddress);
    EXPECT_EQ(Box(5), "x");
    EXPECT_EQ(TimerPeriod(), 10000) << "nothing plays: nothing loads";

    // Paused: the panel shows, nothing loads.
    PlaySong();
    ASSERT_TRUE(G().gAudioEngine->Pause(G().gMusicStream));
    Click("超级按钮_完整歌词");
    EXPECT_EQ(TimerPeriod(), 10000);
}

TEST_F(LyricsPanelTest, StartupOpensTheStoredDesktopLyrics) {
    Store("桌面歌词", "开关选项", "词禁");
    Store("窗口皮肤", "歌词底色", "-146382");
    StartPlayer();
    ASSERT_TRUE(Desktop().IsCreated());
    EXPECT_TRUE(Desktop().GetHandle()->IsVisible());
    EXPECT_TRUE(Desktop().GetHandle()->Topmost());
    EXPECT_EQ(Desktop().GetTop(), 450);
    EXPECT_EQ(Desktop().GetWidth(), 800);
    EXPECT_EQ(Desktop().Text(), ToWideText("Quorvel-好品质 好心情"));
    EXPECT_EQ(Desktop().GetHandle()->Property(kNoCloseProperty), 1);
    EXPECT_EQ(Desktop().NormalColours()[0], 0xFF32C4FDu);
    EXPECT_EQ(Desktop().NormalColours()[1], 0xFF32C4FDu);
    // The stored colour is what shows: the slogan's letters in it.
    const drawing::Bitmap& frame = Desktop().Frame();
    int inColour = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            inColour += frame.Pixel(x, y) == 0xFF32C4FDu ? 1 : 0;
        }
    }
    EXPECT_GT(inColour, 500);

    // The skin window's recolouring shows at once on the open window.
    SetDesktopLyricsNormalColours(0x0000FF, 0x0000FF, -1, 7);
    EXPECT_EQ(Desktop().NormalColours()[0], 0xFFFF0000u);
    int red = 0;
    for (int y = 0; y < Desktop().Frame().Height(); ++y) {
        for (int x = 0; x < Desktop().Frame().Width(); ++x) {
            red += Desktop().Frame().Pixel(x, y) == 0xFFFF0000u ? 1 : 0;
        }
    }
    EXPECT_GT(red, 500);
    SetDesktopLyricsHighlightColours(0xFF0000, 0xFF0000, -1, 7);
    EXPECT_EQ(Desktop().HighlightColours()[1], 0xFF0000FFu);

    // Stored off: the start-up opens nothing.
    Store("桌面歌词", "开关选项", "词显");
    RestartPlayer();
    EXPECT_FALSE(G().gDesktopLyrics->IsCreated());
}

// Songs played from the music service: the lyrics come in through the song start's lyrics load.
class ServiceLyricsTest : public LyricsPanelTest {
  protected:
    void SetUp() override {
        LyricsPanelTest::SetUp();
        playertest::UseService(server_);
        Store("音频输出", "当前使用通道", "1");
        const char* singers[] = {"歌手", "另一位"};
        for (int i = 0; i < 2; ++i) {
            testsupport::ServiceSong song;
            song.hash = std::string("LYRICSHASH") + char('A' + i) + "0123456789ABCDEF0123456789";
            song.singer = singers[i];
            song.name = "歌名" + std::to_string(i + 1);
            song.lyrics = i == 0 ? TwelveLines()
                                 : "[00:01.00]另一首的第一句\r\n[00:02.00]第二句\r\n[00:03.00]第三句\r\n";
            song.audio = Bytes(testsupport::FixturePath("audio/mono_8k_61s.mp3"));
            service_.AddSong(song);
            songs_.push_back(song);
        }
        std::vector<std::string> hashes, names;
        for (const auto& song : songs_) {
            hashes.push_back(song.hash);
            names.push_back(song.singer + " - " + song.name);
        }
        PutFile(kDefaultListFile, PlaylistText(hashes, names));
    }
    void TearDown() override {
        LyricsPanelTest::TearDown();
        playertest::LeaveService();
    }
    // A user's double-click on a song of the default list; its stream then downloads whole.
    void PlayItem(int item) {
        playertest::DoubleClickItem(Main().Get<kit::IconList>("图标列表框_歌曲列表"), item);
        ASSERT_NE(G().gMusicStream, 0u);
        ASSERT_TRUE(sonaro::audio::WaitForDownloadEnd(G().gMusicStream, 5000));
    }

    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
    std::vector<testsupport::ServiceSong> songs_;
};

TEST_F(ServiceLyricsTest, PlayingSongsLyricsFollowItsPosition) {
    Store("桌面歌词", "开关选项", "词禁");
    StartPlayer();
    ASSERT_TRUE(Desktop().IsCreated());
    PlayItem(1);
    // The song start loaded its lyrics (the desktop lyrics are on) and set the timer going each second.
    EXPECT_EQ(TimerPeriod(), 1000);
    EXPECT_EQ(Desktop().Text(), ToWideText("歌手 - 歌名1")) << "the song's name until the first line";
    EXPECT_EQ(Bytes(std::string(kLyricsFolder) + "歌手 - 歌名1.lrc"), TwelveLines());

    Tick();  // parses
    EXPECT_EQ(Box(7), "Quorvel 好品质 好心情");
    TickAt(2200);
    EXPECT_EQ(Box(7), Line(2));
    EXPECT_EQ(Box(6), Line(3));
    EXPECT_EQ(Desktop().Text(), ToWideText(Line(2) + "\r\n" + kIndent + Line(3)));
    TickAt(9300);
    EXPECT_EQ(Box(7), Line(7));
    EXPECT_EQ(Box(10), Line(4));
    EXPECT_EQ(Desktop().Text(), ToWideText(Line(7) + "\r\n" + kIndent + Line(8)));

    // The next song: the start resets the lyric state and loads the other lyrics, which the timer follows
    // from their first line.
    PlayItem(2);
    EXPECT_EQ(Panel(), std::vector<std::string>(10, "")) << "the song start emptied the panel";
    Tick();
    TickAt(3300);
    EXPECT_EQ(Box(7), "第三句");
    EXPECT_EQ(Box(8), "第二句");
    EXPECT_EQ(Box(9), "另一首的第一句");
}

TEST_F(ServiceLyricsTest, DesktopOffInsideTheLyricsTabKeepsPanelAndTimer) {
    Store("桌面歌词", "开关选项", "词禁");
    StartPlayer();
    PlayItem(1);
    const std::size_t loads = service_.Hits("/yy/index.php");
    Click("超级按钮_完整歌词");
    EXPECT_EQ(TimerPeriod(), 1000) << "music plays: the lyrics load and the timer follows each second";
    EXPECT_EQ(service_.Hits("/yy/index.php"), loads + 1) << "the tab loads the lyrics again";
    Tick();
    TickAt(2200);
    ASSERT_EQ(Box(7), Line(2));

    Click("超级按钮_歌词");
    EXPECT_FALSE(Desktop().IsCreated());
    EXPECT_EQ(Switch(), "词显");
    EXPECT_EQ(TimerPeriod(), 1000);
    EXPECT_EQ(Box(7), Line(2));
    EXPECT_EQ(G().gLyricTimeKeys.size(), 12u);
    TickAt(3200);
    EXPECT_EQ(Box(7), Line(3));

    // On again while the song plays: the lyrics load again and the timer keeps following.
    Click("超级按钮_歌词");
    EXPECT_TRUE(Desktop().IsCreated());
    EXPECT_EQ(service_.Hits("/yy/index.php"), loads + 2);
    EXPECT_EQ(TimerPeriod(), 1000);
    EXPECT_EQ(Switch(), "词禁");
    TickAt(4200);
    EXPECT_EQ(Box(7), Line(4));
    EXPECT_EQ(Desktop().Text(), ToWideText(Line(4) + "\r\n" + kIndent + Line(5)));

    // Off outside the lyrics tab: the lyric state is reset and the timer stops.
    Click("超级按钮_播放列表");
    ASSERT_FALSE(Main().Get<kit::SuperButton>("超级按钮_完整歌词").Selected());
    Click("超级按钮_歌词");
    EXPECT_EQ(TimerPeriod(), 0);
    EXPECT_TRUE(G().gLyricTimeKeys.empty());
    EXPECT_EQ(Panel(), std::vector<std::string>(10, ""));
}

}  // namespace
}  // namespace playertest
