// The player in a program folder whose name has characters without a GBK form (a home folder "Jörg", an
// emoji): the start-up, the skin pictures, the effect pads and their clips, the list files, the lyrics file
// and a downloaded song all come from and go to that folder, and the settings window shows, measures, stores
// and starts what lies there.
#include <filesystem>
#include <fstream>

#include "platform/net/transport.h"
#include "player/main_window/downloads.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "player/settings_window/settings_window.h"
#include "services/music/music_client.h"
#include "tests/player/qt_input.h"
#include "tests/player/song_lists.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/fake_music_service.h"

namespace {

namespace fs = std::filesystem;

class ProgramFolderTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        net::SetTimeoutLimit(2000);
        program_ = folder_.Path() / u8"Jörg-😀" / "Sonaro";
        fs::create_directories(program_ / "configuration file" / "To configure");
        files::SetProgramFolder(program_);
        setenv("SONARO_SERVICE_BASE", server_.BaseUrl().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SONARO_SERVICE_BASE");
        net::SetTimeoutLimit(0);
        SoundPlayerTest::TearDown();
    }
    // The native path of a file of the program folder, by its names on disk (UTF-8).
    fs::path OnDisk(const char8_t* relative) const { return program_ / relative; }

    fs::path program_;
    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
};

TEST_F(ProgramFolderTest, PicturesPadsClipsAndListsComeFromTheFolder) {
    const std::string padPicture = PutSkinPicture("音效按钮.png", 0x4488cc);
    const std::string ding = PutFile("\\Sound\\热门音效\\叮.mp3", Bytes(ShippedClip("热门音效", "叮.mp3")));
    PutFile(kDefaultListFile,
            playertest::ListFileText("音乐播放器列表文件", {"A1", "B2"}, {"甲 - 一", "乙 - 二"}));
    ASSERT_TRUE(fs::exists(OnDisk(u8"Sound/热门音效/叮.mp3")));

    StartPlayer();
    kit::IconList& pads = Main().Get<kit::IconList>("图标列表框_音效容器");
    ASSERT_EQ(pads.ItemCount(), 1);
    EXPECT_EQ(pads.ElementText(1, 2), "叮");
    EXPECT_EQ(pads.ElementPicture(1, 1), padPicture);
    EXPECT_EQ(G().gDefaultListNames, (std::vector<std::string>{"甲 - 一", "乙 - 二"}));

    // The pad's clip plays.
    ApplyOutputDevice();
    pads.Raise(kit::Event::ItemClick, {1});
    ASSERT_NE(G().gEffectStream, 0u);
    EXPECT_EQ(G().gAudioEngine->IsActive(G().gEffectStream), 1);

    // A list saved goes back into the folder.
    G().gDefaultListNames.push_back("丙 - 三");
    G().gDefaultListHashes.push_back("C3");
    SavePlaylistFile(kDefaultListFile);
    std::ifstream saved(OnDisk(u8"configuration file/To configure/播放器默认列表.ini"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, playertest::ListFileText("音乐播放器列表文件", {"A1", "B2", "C3"},
                                              {"甲 - 一", "乙 - 二", "丙 - 三"}));
}

TEST_F(ProgramFolderTest, LyricsAndADownloadedSongGoIntoTheFolder) {
    testsupport::ServiceSong song;
    song.hash = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
    song.singer = "歌手";
    song.name = "歌名";
    song.lyrics = "[00:00.50]你好\r\n";
    song.audio = "ID3 not really audio";
    service_.AddSong(song);
    StartPlayer();

    G().gCurrentSongName = "歌手 - 歌名";
    G().gPlayingSongHash = song.hash;
    LoadLyrics();
    EXPECT_EQ(G().gLyricsFileText, "[00:00.50]你好\r\n");
    EXPECT_TRUE(fs::is_regular_file(OnDisk(u8"Sound/音乐/tmp/歌词/歌手 - 歌名.lrc")));
    EXPECT_EQ(files::ReadFile(G().gLyricsFolder + "歌手 - 歌名.lrc"), "[00:00.50]你好\r\n");

    fs::create_directories(OnDisk(u8"Sound/音乐/歌曲"));
    testsupport::Reply audio{200, "the song's bytes", "audio/mpeg"};
    server_.Route("/audio/song.mp3", audio);
    ASSERT_TRUE(
        DownloadSongFile(server_.Url("/audio/song.mp3"), std::string(kSongsFolder) + "歌手 - 歌名.mp3"));
    std::ifstream downloaded(OnDisk(u8"Sound/音乐/歌曲/歌手 - 歌名.mp3"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(downloaded), std::istreambuf_iterator<char>()),
              "the song's bytes");
}

// The folder fields show paths that name the folders (not a "?" for each letter without a GBK form), the
// cache size is the folder's, "应用" stores paths that lead back to the folders, and "立即更新" starts the
// updater that lies in the folder.
TEST_F(ProgramFolderTest, TheSettingsWindowShowsMeasuresStoresAndStartsFromTheFolder) {
    const fs::path cache = OnDisk(u8"Sound/音乐/tmp");
    fs::create_directories(cache);
    std::ofstream(cache / "a.mp3").close();
    fs::resize_file(cache / "a.mp3", 3 * 1048576 + 524288);
    StartPlayer();
    G().gSettingsWindow = std::make_unique<SettingsWindow>();
    ASSERT_TRUE(G().gSettingsWindow->Load());
    const std::string downloads = Settings().Get<kit::EditBox>("编辑框_下载目录").Caption();
    const std::string cacheField = Settings().Get<kit::EditBox>("编辑框_缓存目录").Caption();
    EXPECT_EQ(downloads.find('?'), std::string::npos) << downloads;
    EXPECT_EQ(cacheField.find('?'), std::string::npos) << cacheField;
    EXPECT_EQ(files::ToNativePath(downloads), OnDisk(u8"Sound/音乐/歌曲"));
    EXPECT_EQ(files::ToNativePath(cacheField), cache);

    playertest::Click(Settings().Get<kit::Button>("按钮_目录设置"));
    EXPECT_EQ(Settings().Get<kit::EditBox>("编辑框_缓存大小").Caption(), "3.5MB");

    playertest::Click(Settings().Get<kit::Button>("按钮_软件更新"));
    playertest::Click(Settings().Get<kit::Button>("按钮EX3"));
    ASSERT_EQ(responder_->programs.size(), 1u);
    EXPECT_EQ(files::ToNativePath(responder_->programs[0].path), OnDisk(u8"Sonaro更新"));

    playertest::Click(Settings().Get<kit::Button>("按钮EX7"));
    EXPECT_EQ(files::ToNativePath(Stored("下载目录", "当前使用目录")), OnDisk(u8"Sound/音乐/歌曲"));
    EXPECT_EQ(files::ToNativePath(Stored("缓存目录", "当前使用目录")), cache);
    G().gSettingsWindow.reset();
}

}  // namespace
