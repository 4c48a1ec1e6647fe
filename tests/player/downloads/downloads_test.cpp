// Downloads on the real main window, with the fake music service on 127.0.0.1: a result row's download
// picture and the download button of the playing song, clicked as a user does, the save dialog, the file
// byte for byte equal to the served MP3, the downloaded pictures, the file manager shown an existing song,
// and the failures that must leave nothing behind.
#include "player/main_window/downloads.h"

#include "platform/codepage/codepage.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/skin_pictures.h"
#include "tests/player/list_input.h"
#include "tests/player/mouse.h"
#include "tests/player/service_fixture.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/search_service.h"

namespace {

using Strings = std::vector<std::string>;
using testsupport::Reply;
using testsupport::ServiceSong;

constexpr const char* kInfo = "/app/i/getSongInfo.php";
const std::string kAlready = "当前歌曲已经下载过了，即将为你打开文件所在位置";
const std::string kFailed =
    "Quorvel服务器连接失败，这通常是服务器出现故障了，随后我们将建立你与软件工程师的QQ对话，建议你立即反馈给"
    "工程"
    "师，否则可能你下次打开依然不能下载";
const std::string kNameIsNoFile = "这首歌曲的名字不能用作文件名，无法下载";
const std::string kChat = "tencent://Message/?Menu=YES&Uin=800088888&websiteName=sonaro.example.org";

class DownloadsTest : public playertest::ServicePlayerTest {
  protected:
    void SetUp() override {
        ServicePlayerTest::SetUp();
        darkMark_ = PutSkinPicture("已下载黑.png", 0x112233);
        lightMark_ = PutSkinPicture("已下载白.png", 0xeeddcc);
        PutSkinPicture("下载白.png", 0x445566);
        PutSkinPicture("下载黑.png", 0x665544);
        const char* fixtures[] = {"audio/tone_cbr.mp3", "audio/loud_square.mp3", "audio/vbr_no_header.mp3"};
        const char* singers[] = {"甲", "誠", "AC/DC"};  // 誠 ends in the byte 5C, which is no separator here
        std::vector<testsupport::FakeSong> listed;
        for (int i = 0; i < 3; ++i) {
            ServiceSong song;
            song.hash = std::string("D0WN") + char('A' + i) + "0123456789ABCDEF0123456789A";
            song.singer = singers[i];
            song.name = "歌" + std::to_string(i + 1);
            song.audio = Bytes(testsupport::FixturePath(fixtures[i]));
            service_.AddSong(song);
            songs_.push_back(song);
            listed.push_back({codepage::GbkToUtf8(song.singer), codepage::GbkToUtf8(song.name), song.hash});
        }
        search_.SetCatalogue(listed);
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        // The shipped program folder holds "Sound"; the start-up makes the songs folder inside it.
        std::filesystem::create_directories(files::ToNativePath("\\Sound"));
    }

    kit::MultiColumnList& Results() { return Main().Get<kit::MultiColumnList>("超级列表框_搜索结果"); }
    static std::string Name(const ServiceSong& song) { return song.singer + " - " + song.name; }
    static std::string SongFile(const std::string& name) { return std::string(kSongsFolder) + name + ".mp3"; }
    std::string AudioPath(const ServiceSong& song) { return "/audio/" + song.hash + ".mp3"; }
    // The songs folder's names (temporary files included).
    Strings SongsFolder() {
        Strings names;
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::directory_iterator(files::ToNativePath(kSongsFolder), ignored)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // Starts the player and searches for the three songs with the search box and its button.
    void StartAndSearch() {
        StartPlayer();
        playertest::TypeInto(Main().Get<kit::EditBox>("编辑框_搜索"), u8"歌");
        playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索"));
        ASSERT_EQ(Results().RowCount(), 4) << "three songs and the count row";
        ASSERT_EQ(Results().CellText(1, 1), "甲");
    }
    void ClickDownloadCell(int row) { playertest::ClickCell(Results(), row, 6); }
    // The save dialog answers with a path of the user's choice (which the download does not use).
    void ConfirmDialog() { responder_->fileAnswers.push_back({"/somewhere/else/picked.mp3"}); }

    testsupport::FakeSearchService search_{server_};
    std::vector<ServiceSong> songs_;
    std::string darkMark_, lightMark_;
};

// The download picture of a result row: the save dialog confirms the name, the song's bytes land in the
// songs folder under its display name, the row shows the downloaded picture; a second click shows the file
// in the file manager without asking the service again.
TEST_F(DownloadsTest, ResultRowDownloadsTheSongThenShowsItsFile) {
    StartAndSearch();
    ConfirmDialog();
    ClickDownloadCell(1);
    ASSERT_EQ(responder_->fileDialogs.size(), 1u);
    const kit::testing::FileDialogCall& dialog = responder_->fileDialogs[0];
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.options.title, "");
    EXPECT_EQ(dialog.options.filter, "MP3|*.mp3|WMV|*.wmv");
    EXPECT_EQ(dialog.options.fileName, "甲 - 歌1");
    EXPECT_EQ(dialog.options.folder, codepage::Utf8ToGbk(files::ToNativePath(kSongsFolder).string()));
    EXPECT_TRUE(files::ReadFile(SongFile("甲 - 歌1")) == songs_[0].audio)
        << "the served bytes, byte for byte";
    EXPECT_EQ(SongsFolder(), Strings{codepage::GbkToUtf8("甲 - 歌1.mp3")});
    EXPECT_TRUE(Results().CellPicture(1, 6) == darkMark_) << "downloaded picture on row 1";
    EXPECT_FALSE(Results().CellPicture(2, 6) == darkMark_) << "no downloaded picture on row 2";
    EXPECT_TRUE(responder_->messageBoxes.empty());

    const std::size_t infoHits = service_.Hits(kInfo);
    ClickDownloadCell(1);
    EXPECT_EQ(service_.Hits(kInfo), infoHits) << "an existing song is not asked for again";
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示您");
    EXPECT_EQ(responder_->messageBoxes[0].text, kAlready);
    EXPECT_EQ(responder_->shownFiles,
              Strings{codepage::Utf8ToGbk(files::ToNativePath(SongFile("甲 - 歌1")).string())});
    EXPECT_EQ(responder_->fileDialogs.size(), 1u);

    // 誠's second byte is "\": its name is still one file.
    ConfirmDialog();
    ClickDownloadCell(2);
    EXPECT_TRUE(files::ReadFile(SongFile("誠 - 歌2")) == songs_[1].audio)
        << "the served bytes, byte for byte";
    EXPECT_TRUE(Results().CellPicture(2, 6) == darkMark_) << "downloaded picture on row 2";
}

// Failures leave no file (under the song's name or beside it), no downloaded picture, and never block the
// next download of the same song; without a play address the user is told and the support chat opens.
TEST_F(DownloadsTest, FailedDownloadsLeaveNothingBehind) {
    struct Case {
        const char* name;
        bool noPlayAddress = false;
        bool cancel = false;
        std::optional<Reply> audio;
    };
    Reply cut{200, songs_[0].audio, "audio/mpeg"};
    cut.cutAfter = songs_[0].audio.size() / 2;
    const Case cases[] = {
        {"no play address", true, false, std::nullopt},
        {"dialog cancelled", false, true, std::nullopt},
        {"not found", false, false, Reply{404, "<html>gone</html>", "text/html"}},
        {"empty answer", false, false, Reply{200, "", "audio/mpeg"}},
        {"cut off", false, false, cut},
    };
    StartAndSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder_->messageBoxes.clear();
        responder_->links.clear();
        responder_->fileDialogs.clear();
        responder_->fileAnswers.clear();
        service_.AddSong(songs_[0]);  // the song's own answers again
        if (c.noPlayAddress) {
            service_.SetRawAnswer("info", songs_[0].hash, Reply{200, "{\"status\":0,\"url\":\"\"}"});
        }
        if (c.audio) {
            server_.Route(AudioPath(songs_[0]), *c.audio);
        }
        if (!c.cancel) {
            ConfirmDialog();
        }
        ClickDownloadCell(1);
        EXPECT_TRUE(SongsFolder().empty());
        EXPECT_FALSE(Results().CellPicture(1, 6) == darkMark_) << "no downloaded picture on row 1";
        if (c.noPlayAddress) {
            ASSERT_EQ(responder_->messageBoxes.size(), 1u);
            EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示你 :");
            EXPECT_EQ(responder_->messageBoxes[0].text, kFailed);
            EXPECT_EQ(responder_->links, Strings{kChat});
            EXPECT_TRUE(responder_->fileDialogs.empty());
            service_.SetRawAnswer("info", songs_[0].hash, Reply{200, service_.SongInfoJson(songs_[0])});
        } else {
            EXPECT_TRUE(responder_->messageBoxes.empty());
            EXPECT_EQ(responder_->fileDialogs.size(), 1u);
        }
    }
    // The same song downloads afterwards.
    server_.Route(AudioPath(songs_[0]), Reply{200, songs_[0].audio, "audio/mpeg"});
    ConfirmDialog();
    ClickDownloadCell(1);
    EXPECT_TRUE(files::ReadFile(SongFile("甲 - 歌1")) == songs_[0].audio)
        << "the served bytes, byte for byte";
    EXPECT_TRUE(Results().CellPicture(1, 6) == darkMark_) << "downloaded picture on row 1";
}

// A name holding "/" is no file of the songs folder: the user is told so, and nothing is asked, shown or
// written; the count row is no song either, and its click says nothing.
TEST_F(DownloadsTest, NamesThatAreNoFileAndTheCountRowDownloadNothing) {
    StartAndSearch();
    ASSERT_EQ(Results().CellText(3, 1), "AC/DC");
    const std::size_t infoHits = service_.Hits(kInfo);
    ConfirmDialog();
    ClickDownloadCell(3);
    ClickDownloadCell(4);
    EXPECT_EQ(service_.Hits(kInfo), infoHits);
    EXPECT_TRUE(responder_->fileDialogs.empty());
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示您");
    EXPECT_EQ(responder_->messageBoxes[0].text, kNameIsNoFile);
    EXPECT_TRUE(responder_->shownFiles.empty());
    EXPECT_TRUE(SongsFolder().empty());
    EXPECT_FALSE(std::filesystem::exists(files::ToNativePath("\\Sound\\音乐\\歌曲\\AC")));
}

// The download button: nothing open -> its message; the playing song, also paused, downloads and the button
// shows the downloaded picture of the look; a song already there is shown in the file manager.
TEST_F(DownloadsTest, DownloadButtonSavesThePlayingSong) {
    std::vector<std::string> hashes{songs_[0].hash, songs_[1].hash};
    std::vector<std::string> names{Name(songs_[0]), Name(songs_[1])};
    PutFile(kDefaultListFile, PlaylistText(hashes, names));
    StartPlayer();
    kit::SuperButton& button = Main().Get<kit::SuperButton>("超级按钮_下载");
    playertest::ClickButton(button);
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "");
    EXPECT_EQ(responder_->messageBoxes[0].text, "当前没有正在播放的歌曲");
    EXPECT_TRUE(responder_->fileDialogs.empty());

    ASSERT_TRUE(playertest::DoubleClickItem(Main().Get<kit::IconList>("图标列表框_歌曲列表"), 2));
    ASSERT_NE(G().gAudioEngine->IsActive(G().gMusicStream), 0);
    G().gAudioEngine->Pause(G().gMusicStream);
    responder_->messageBoxes.clear();
    ConfirmDialog();
    playertest::ClickButton(button);
    EXPECT_TRUE(responder_->messageBoxes.empty());
    EXPECT_TRUE(files::ReadFile(SongFile("誠 - 歌2")) == songs_[1].audio)
        << "the served bytes, byte for byte";
    EXPECT_TRUE(button.Picture() == (Main().Window().Skin().Look() == 5 ? darkMark_ : lightMark_));

    playertest::ClickButton(button);
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].text, kAlready);
    EXPECT_EQ(responder_->shownFiles,
              Strings{codepage::Utf8ToGbk(files::ToNativePath(SongFile("誠 - 歌2")).string())});
}

// The download button on a playing song whose name is no file of the songs folder (a "/" of its own, or a
// "\" left by the service's escapes such as "\/"): the user is told so, and nothing is asked of the
// service, shown or written.
TEST_F(DownloadsTest, DownloadButtonRefusesANameThatIsNoFile) {
    ServiceSong escaped = songs_[2];
    escaped.hash = "D0WNE0123456789ABCDEF0123456789A";
    escaped.singer = "AC\\/DC";
    service_.AddSong(escaped);
    const std::vector<std::string> names{Name(songs_[2]), Name(escaped)};
    PutFile(kDefaultListFile, PlaylistText({songs_[2].hash, escaped.hash}, names));
    StartPlayer();
    kit::SuperButton& button = Main().Get<kit::SuperButton>("超级按钮_下载");
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(names[entry - 1]);
        ASSERT_TRUE(playertest::DoubleClickItem(Main().Get<kit::IconList>("图标列表框_歌曲列表"), entry));
        ASSERT_NE(G().gAudioEngine->IsActive(G().gMusicStream), 0);
        ASSERT_EQ(G().gCurrentSongName, names[entry - 1]);
        responder_->messageBoxes.clear();
        responder_->fileAnswers.clear();
        const std::size_t infoHits = service_.Hits(kInfo);
        ConfirmDialog();
        playertest::ClickButton(button);
        ASSERT_EQ(responder_->messageBoxes.size(), 1u);
        EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示您");
        EXPECT_EQ(responder_->messageBoxes[0].text, kNameIsNoFile);
        EXPECT_EQ(service_.Hits(kInfo), infoHits);
        EXPECT_TRUE(responder_->fileDialogs.empty());
        EXPECT_TRUE(responder_->shownFiles.empty());
        EXPECT_TRUE(responder_->links.empty());
        EXPECT_TRUE(SongsFolder().empty());
        EXPECT_FALSE(std::filesystem::exists(files::ToNativePath("\\Sound\\音乐\\歌曲\\AC")));
    }
}

// A title with a character that the desktop allows in file names ("?") downloads, and the song then counts
// as downloaded: its button shows the downloaded picture whenever it plays, and a second download shows its
// file instead.
TEST_F(DownloadsTest, ASongTitledWithAQuestionMarkDownloadsAndCountsAsDownloaded) {
    ServiceSong what = songs_[0];
    what.hash = "D0WNQ0123456789ABCDEF0123456789A";
    what.singer = "问";
    what.name = "What?";
    service_.AddSong(what);
    PutFile(kDefaultListFile, PlaylistText({what.hash, songs_[1].hash}, {Name(what), Name(songs_[1])}));
    StartPlayer();
    kit::IconList& songs = Main().Get<kit::IconList>("图标列表框_歌曲列表");
    kit::SuperButton& button = Main().Get<kit::SuperButton>("超级按钮_下载");
    const std::string& mark = Main().Window().Skin().Look() == 5 ? darkMark_ : lightMark_;
    ASSERT_TRUE(playertest::DoubleClickItem(songs, 1));
    EXPECT_FALSE(button.Picture() == mark);
    ConfirmDialog();
    playertest::ClickButton(button);
    EXPECT_TRUE(files::ReadFile(SongFile("问 - What?")) == what.audio) << "the served bytes, byte for byte";
    EXPECT_TRUE(button.Picture() == mark);

    ASSERT_TRUE(playertest::DoubleClickItem(songs, 2));
    EXPECT_FALSE(button.Picture() == mark);
    ASSERT_TRUE(playertest::DoubleClickItem(songs, 1));
    EXPECT_TRUE(button.Picture() == mark) << "the song is known as downloaded when it plays again";
    responder_->messageBoxes.clear();
    playertest::ClickButton(button);
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].text, kAlready);
    EXPECT_EQ(responder_->shownFiles,
              Strings{codepage::Utf8ToGbk(files::ToNativePath(SongFile("问 - What?")).string())});
}

// Without a play address for the playing song, the failure mark goes on the result row of that very song,
// not on the row whose number the song has in its list.
TEST_F(DownloadsTest, FailureMarkGoesOnTheRowOfTheSong) {
    std::vector<std::string> hashes{songs_[1].hash, songs_[0].hash};
    std::vector<std::string> names{Name(songs_[1]), Name(songs_[0])};
    PutFile(kDefaultListFile, PlaylistText(hashes, names));
    StartAndSearch();
    playertest::ClickNode(Main().Get<kit::TreeList>("树形列表框_菜单"), 1);
    if (!Main().Get<kit::TreeList>("树形列表框_菜单").Expanded(1)) {
        playertest::ClickNode(Main().Get<kit::TreeList>("树形列表框_菜单"), 1);
    }
    ASSERT_TRUE(playertest::DoubleClickItem(Main().Get<kit::IconList>("图标列表框_歌曲列表"), 2));
    ASSERT_EQ(G().gCurrentSongHash, songs_[0].hash);
    ASSERT_EQ(G().gCurrentSongIndex, 2);
    service_.SetRawAnswer("info", songs_[0].hash, Reply{200, "{\"status\":0,\"url\":\"\"}"});
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_下载"));
    EXPECT_EQ(responder_->links, Strings{kChat});
    EXPECT_EQ(Results().CellText(1, 6), "下载失败");  // row 1 holds the song
    EXPECT_NE(Results().CellText(2, 6), "下载失败");  // row 2 is the song's number in its list
    EXPECT_TRUE(SongsFolder().empty());
}

// A close that arrives while the song downloads ends the program at once with its shut-down; nothing is
// written afterwards.
TEST_F(DownloadsTest, CloseDuringADownloadWritesNothing) {
    StartAndSearch();
    Reply slow{200, songs_[0].audio, "audio/mpeg"};
    slow.trickleBytes = 4096;
    slow.trickleDelayMs = 20;
    server_.Route(AudioPath(songs_[0]), slow);
    bool closed = false;
    kit::testing::SetDoEventsHook([&] {
        if (!closed && !responder_->fileDialogs.empty()) {
            closed = true;
            Main().Window().RequestClose();
        }
    });
    ConfirmDialog();
    ClickDownloadCell(1);
    kit::testing::SetDoEventsHook({});
    EXPECT_TRUE(closed);
    EXPECT_EQ(responder_->exits, std::vector<int>{0});
    EXPECT_TRUE(SongsFolder().empty());
}

}  // namespace
