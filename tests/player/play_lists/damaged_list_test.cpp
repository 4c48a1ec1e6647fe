// A default list file with zero bytes in it (a crash can leave blocks of zeros), on the real player with the
// fake music service on 127.0.0.1: the start shows the entries before the first zero byte, and the songs a
// user then adds from the search results never cost the file's other bytes. They stay in a copy set aside
// before the first save, or in the file itself, untouched, where no copy can be made.
#include <sys/stat.h>

#include "platform/codepage/codepage.h"
#include "player/main_window/close_and_exit.h"
#include "player/main_window/play_lists.h"
#include "tests/player/list_input.h"
#include "tests/player/service_fixture.h"
#include "tests/player/song_lists.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/search_service.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kHeader = "音乐播放器列表文件";
const std::string kFolder = "\\configuration file\\To configure";

class DamagedListTest : public playertest::ServicePlayerTest {
  protected:
    void SetUp() override {
        ServicePlayerTest::SetUp();
        audio_ = Bytes(testsupport::FixturePath("audio/tone_cbr.mp3"));
    }
    kit::IconList& Songs() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }
    kit::MultiColumnList& Results() { return Main().Get<kit::MultiColumnList>("超级列表框_搜索结果"); }
    // The copies beside the default list's file, each with its bytes.
    Strings Copies() {
        Strings found;
        for (const auto& entry : std::filesystem::directory_iterator(files::ToNativePath(kFolder))) {
            const std::string name = files::ToGbkPath(entry.path());
            if (name.rfind(std::string(kDefaultListFile) + ".bak", 0) == 0) {
                found.push_back(name + "=" + files::ReadFile(name));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    static ino_t Inode() {
        struct stat st {};
        EXPECT_EQ(stat(files::ToNativePath(kDefaultListFile).c_str(), &st), 0);
        return st.st_ino;
    }

    testsupport::FakeSearchService search_{server_};
    std::string audio_;
};

TEST_F(DamagedListTest, AListFileWithZeroBytesKeepsEveryEntryThroughTheUsersAdds) {
    const std::string zero(1, '\0');
    const std::string a = "\r\nA1|甲 - 一", b = "\r\nB2|乙 - 二", c = "\r\nC3|丙 - 三", d = "\r\nD4|丁 - 四";
    const Strings placeholders = {"添加本地歌曲", "添加本地歌曲文件夹", "恢复最后一次正确目录"};
    struct Case {
        const char* what;
        std::string bytes;
        Strings hashes;  // what the start reads: the entries before the first zero byte
        Strings names;
        bool copies100 = false;  // every name of a copy is taken already, so none can be made
    };
    const Case cases[] = {
        {"a zero byte between entries", kHeader + a + b + zero + c + d, {"A1", "B2"}, {"甲 - 一", "乙 - 二"}},
        {"a zero byte first", zero + kHeader + a + b + c + d, {}, {}},
        {"a block of zeros at the end",
         kHeader + a + b + c + d + std::string(512, '\0'),
         {"A1", "B2", "C3", "D4"},
         {"甲 - 一", "乙 - 二", "丙 - 三", "丁 - 四"}},
        {"a zero byte between entries, no copy possible",
         kHeader + a + b + zero + c + d,
         {"A1", "B2"},
         {"甲 - 一", "乙 - 二"},
         true},
        {"a zero byte first, no copy possible", zero + kHeader + a + b + c + d, {}, {}, true},
    };
    // Two songs of the service: the first is played with a double-click, the second added with its picture.
    const std::vector<std::pair<std::string, std::string>> songs = {{"新歌手", "新歌一"},
                                                                    {"新歌手", "新歌二"}};
    std::vector<testsupport::FakeSong> catalogue;
    Strings newHashes, newNames;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string hash = "A0A0A0A0A0A0A0A0A0A0A0A0A0A0A00" + std::to_string(i + 1);
        catalogue.push_back(
            {codepage::GbkToUtf8(songs[i].first), codepage::GbkToUtf8(songs[i].second), hash});
        service_.AddSong(testsupport::ServiceSong{hash, songs[i].first, songs[i].second, "", audio_});
        newHashes.push_back(hash);
        newNames.push_back(songs[i].first + " - " + songs[i].second);
    }
    search_.SetCatalogue(catalogue);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(files::ToNativePath(kFolder));
        std::filesystem::create_directories(files::ToNativePath(kFolder));
        PutFile(kDefaultListFile, c.bytes);
        ASSERT_EQ(files::ReadFile(kDefaultListFile), c.bytes);
        if (c.copies100) {
            for (int n = 1; n <= 100; ++n) {
                PutFile(std::string(kDefaultListFile) + ".bak" + (n == 1 ? "" : std::to_string(n)),
                        "copy " + std::to_string(n));
            }
        }
        const Strings copiesBefore = Copies();
        const ino_t inode = Inode();
        // The copy the start makes: the file's bytes, all of them.
        const Strings copiesAfterStart =
            c.copies100 ? copiesBefore : Strings{std::string(kDefaultListFile) + ".bak=" + c.bytes};

        StartPlayer();
        EXPECT_EQ(G().gDefaultListHashes, c.hashes);
        EXPECT_EQ(playertest::ShownSongs(Songs()), c.names.empty() ? placeholders : c.names);
        EXPECT_EQ(Copies(), copiesAfterStart);

        // The user searches, plays the first song with a double-click and adds the second with its picture.
        playertest::TypeInto(Main().Get<kit::EditBox>("编辑框_搜索"), u8"新歌");
        playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索"));
        ASSERT_EQ(Results().RowCount(), 3) << "two songs and the count row";
        playertest::DoubleClickCell(Results(), 1, 1);
        EXPECT_EQ(G().gCurrentSongHash, newHashes[0]);
        playertest::ClickCell(Results(), 2, 5);
        Strings hashes = c.hashes, names = c.names;
        hashes.insert(hashes.end(), newHashes.begin(), newHashes.end());
        names.insert(names.end(), newNames.begin(), newNames.end());
        ASSERT_EQ(G().gDefaultListHashes, hashes);
        ShutdownAndSave();

        if (c.copies100) {
            EXPECT_EQ(Inode(), inode) << "the file was replaced";
            EXPECT_EQ(files::ReadFile(kDefaultListFile), c.bytes);
        } else {
            EXPECT_EQ(files::ReadFile(kDefaultListFile), playertest::ListFileText(kHeader, hashes, names));
        }
        EXPECT_EQ(Copies(), copiesAfterStart);

        // The next start reads what the file holds now, and copies nothing more.
        EndRun();
        StartPlayer();
        if (c.copies100) {
            EXPECT_EQ(G().gDefaultListHashes, c.hashes);
            EXPECT_EQ(files::ReadFile(kDefaultListFile), c.bytes);
        } else {
            EXPECT_EQ(G().gDefaultListHashes, hashes);
            EXPECT_EQ(playertest::ShownSongs(Songs()), names);
        }
        EXPECT_EQ(Copies(), copiesAfterStart);
        EndRun();
    }
}

}  // namespace
