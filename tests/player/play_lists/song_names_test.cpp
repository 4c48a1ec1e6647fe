// Display names that end in every byte from 0x80 to 0xFF, through the whole life of a list entry on the real
// player with the fake music service on 127.0.0.1: saved by the program, read back after a restart with
// every entry in its place, played with a double-click, downloaded with the download button under the name.
// 0x80 (the euro sign) and 0xFF stand alone; 0x81 to 0xFE end a name as the second byte of a character, or
// alone as a character cut in half.
#include <cstdio>

#include "platform/codepage/codepage.h"
#include "player/main_window/close_and_exit.h"
#include "player/main_window/downloads.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/skin_pictures.h"
#include "tests/player/list_input.h"
#include "tests/player/mouse.h"
#include "tests/player/service_fixture.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/search_service.h"

namespace {

using Strings = std::vector<std::string>;
using testsupport::ServiceSong;

constexpr const char* kInfo = "/app/i/getSongInfo.php";

struct Entry {
    std::string hash;
    std::string name;      // as the program holds it before the save
    std::string readBack;  // as it comes back after the restart
};

// Every name the table covers, each with a hash of its own and a start that keeps the names apart, in lists
// of one kind of ending and a few entries each (so a list shows them all without scrolling, and a fault of
// one kind does not hide another).
std::vector<std::vector<Entry>> TableOfNames() {
    std::vector<std::vector<Entry>> lists;
    auto add = [&](const std::string& kind, unsigned byte, const std::string& tail,
                   const std::string& readBack) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "%02X", byte);
        const std::string start = "歌手 - 歌" + kind + tag;
        std::string hash = "C0DE" + kind + tag;
        hash.resize(32, '0');
        if (lists.empty() || lists.back().size() == 8 || lists.back().front().hash[4] != kind[0]) {
            lists.emplace_back();
        }
        lists.back().push_back({hash, start + tail, start + readBack});
    };
    // A character of its own.
    add("A", 0x80, "\x80", "\x80");
    add("A", 0xFF, "\xFF", "\xFF");
    // The second byte of a character (B0 81 to B0 FE: 癌, 啊, ...).
    for (unsigned b = 0x81; b <= 0xFE; ++b) {
        add("B", b, "\xB0" + std::string(1, static_cast<char>(b)),
            "\xB0" + std::string(1, static_cast<char>(b)));
    }
    // A half character: not written.
    for (unsigned b = 0x81; b <= 0xFE; ++b) {
        add("C", b, std::string(1, static_cast<char>(b)), "");
    }
    // A lone 0x80 or 0xFF before a character whose second byte is "\" (乗 is 81 5C).
    add("D", 0x80, "Price\x80乗Tag", "Price\x80乗Tag");
    add("D", 0xFF, "Price\xFF乗Tag", "Price\xFF乗Tag");
    return lists;
}

class SongNamesTest : public playertest::ServicePlayerTest {
  protected:
    void SetUp() override {
        ServicePlayerTest::SetUp();
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        std::filesystem::create_directories(files::ToNativePath("\\Sound"));
        audio_ = Bytes(testsupport::FixturePath("audio/tone_cbr.mp3"));
    }

    kit::IconList& Songs() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }
    // The songs folder's names on disk (UTF-8), temporary files included.
    Strings SongsFolder() {
        Strings names;
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(files::ToNativePath(kSongsFolder), ignored)) {
            names.push_back(entry.path().lexically_relative(files::ToNativePath(kSongsFolder)).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A user's double-click on an item of the song list, then the download button with the save dialog
    // confirmed: the item's song plays and its bytes land under its name.
    void PlayAndDownload(int item, const std::string& hash, const std::string& name) {
        ASSERT_TRUE(playertest::DoubleClickItem(Songs(), item));
        EXPECT_EQ(G().gCurrentSongHash, hash);
        EXPECT_EQ(service_.HashesRequested(kInfo).back(), hash);
        EXPECT_EQ(G().gCurrentStreamUrl, service_.AudioUrl(hash));
        EXPECT_EQ(G().gAudioEngine->IsActive(G().gMusicStream), 1);
        responder_->fileAnswers.push_back({"/somewhere/else/picked.mp3"});
        responder_->messageBoxes.clear();
        playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_下载"));
        EXPECT_TRUE(responder_->messageBoxes.empty());
        EXPECT_TRUE(files::ReadFile(std::string(kSongsFolder) + name + ".mp3") == audio_)
            << "the served bytes, byte for byte";
    }

    testsupport::FakeSearchService search_{server_};
    std::string audio_;
};

TEST_F(SongNamesTest, NamesEndingInEveryHighByteAreSavedReadBackPlayedAndDownloaded) {
    const std::vector<std::vector<Entry>> table = TableOfNames();
    std::size_t count = 0;
    for (const std::vector<Entry>& list : table) {
        for (const Entry& entry : list) {
            service_.AddSong(ServiceSong{entry.hash, "", "", "", audio_});
            ++count;
        }
    }
    ASSERT_EQ(count, 2u + 2u * 126u + 2u);
    Strings downloaded;
    for (const std::vector<Entry>& chunk : table) {
        SCOPED_TRACE(chunk.front().hash);
        Strings hashes, names, readBack;
        for (const Entry& entry : chunk) {
            hashes.push_back(entry.hash);
            names.push_back(entry.name);
            readBack.push_back(entry.readBack);
        }
        // Saved by the program (at once and again at the exit), read back by the next start.
        std::filesystem::remove(files::ToNativePath(kDefaultListFile));
        StartPlayer();
        G().gDefaultListHashes = hashes;
        G().gDefaultListNames = names;
        SavePlaylistFile(kDefaultListFile);
        ShutdownAndSave();
        RestartPlayer();
        EXPECT_EQ(G().gDefaultListHashes, hashes);
        EXPECT_EQ(G().gDefaultListNames, readBack);
        if (G().gDefaultListHashes != hashes || Songs().ItemCount() != static_cast<int>(chunk.size())) {
            EndRun();
            continue;
        }

        for (std::size_t i = 0; i < chunk.size(); ++i) {
            SCOPED_TRACE(chunk[i].hash);
            PlayAndDownload(static_cast<int>(i) + 1, chunk[i].hash, chunk[i].readBack);
            downloaded.push_back(codepage::GbkToUtf8(chunk[i].readBack + ".mp3"));
        }
        // Each file is one file of the songs folder, none in a folder of its own.
        std::sort(downloaded.begin(), downloaded.end());
        EXPECT_EQ(SongsFolder(), downloaded);
        EndRun();
    }
}

// Titles from the service carry the euro sign: added from the search results to the default list, they
// keep their place and their name after a restart, and play and download as themselves.
TEST_F(SongNamesTest, SearchResultsWithTheEuroSignKeepTheirPlaceInTheList) {
    // Singers and titles as the player holds them (GBK); the service sends them as UTF-8.
    const std::vector<std::pair<std::string, std::string>> songs = {
        {"甲", "Price\x80"}, {"乙", "\x80\x80"}, {"丙", "Price\x80乗Tag"}, {"丁", "下一首"}};
    std::vector<testsupport::FakeSong> found;
    Strings hashes, names;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string hash = "E0E0E0E0E0E0E0E0E0E0E0E0E0E0E00" + std::to_string(i + 1);
        found.push_back({codepage::GbkToUtf8(songs[i].first), codepage::GbkToUtf8(songs[i].second), hash});
        service_.AddSong(ServiceSong{hash, songs[i].first, songs[i].second, "", audio_});
        hashes.push_back(hash);
        names.push_back(songs[i].first + " - " + songs[i].second);
    }
    ASSERT_EQ(found[0].songName, "Price\xE2\x82\xAC") << "the euro sign in UTF-8";
    search_.SetCatalogue(found);

    StartPlayer();
    playertest::TypeInto(Main().Get<kit::EditBox>("编辑框_搜索"), u8"Price");
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索"));
    kit::MultiColumnList& results = Main().Get<kit::MultiColumnList>("超级列表框_搜索结果");
    ASSERT_EQ(results.RowCount(), 5) << "four songs and the count row";
    for (int row = 1; row <= 4; ++row) {
        playertest::ClickCell(results, row, 5);  // the add picture
    }
    ASSERT_EQ(G().gDefaultListHashes, hashes);
    ASSERT_EQ(G().gDefaultListNames, names);

    RestartPlayer();
    EXPECT_EQ(G().gDefaultListHashes, hashes);
    EXPECT_EQ(G().gDefaultListNames, names);
    ASSERT_EQ(Songs().ItemCount(), 4);
    for (int item = 1; item <= 4; ++item) {
        SCOPED_TRACE(item);
        PlayAndDownload(item, hashes[item - 1], names[item - 1]);
    }
}

}  // namespace
