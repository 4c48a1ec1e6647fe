// A default list file with zero bytes in it (a crash can leave blocks of zeros), on the real player with the
// fake music service on 127.0.0.1: the start shows the entries before the first zero byte, and the songs a
// user then adds from the search results never cost the file's other bytes. They stay in a copy set aside
// before the first save, or in the file itself, untouched, where no copy can be made. Starts that end
// without a save find the same file again: they keep one copy of it, and leave no temporary file of a copy
// that was killed half-way.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/codepage/codepage.h"
#include "player/main_window/close_and_exit.h"
#include "player/main_window/play_lists.h"
#include "tests/player/list_input.h"
#include "tests/player/service_fixture.h"
#include "tests/player/song_lists.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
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
    // The copies beside the default list's file, each with its bytes (a link with its target, anything else
    // but a file only by its name: reading a FIFO would wait).
    Strings Copies() {
        Strings found;
        for (const auto& entry : std::filesystem::directory_iterator(files::ToNativePath(kFolder))) {
            const std::string name = files::ToGbkPath(entry.path());
            if (name.rfind(std::string(kDefaultListFile) + ".bak", 0) != 0) {
                continue;
            }
            std::string bytes;
            if (entry.is_symlink()) {
                found.push_back(name + "->" + std::filesystem::read_symlink(entry.path()).string());
            } else if (files::ReadRegularFile(name, 1 << 20, bytes)) {
                found.push_back(name + "=" + bytes);
            } else {
                found.push_back(name + " (not a file)");
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The names of the temporary files in the list's folder.
    static Strings Temporaries() {
        Strings found;
        for (const auto& entry : std::filesystem::directory_iterator(files::ToNativePath(kFolder))) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp-") != std::string::npos) {
                found.push_back(name);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::string Aside(int n) {
        return std::string(kDefaultListFile) + ".bak" + (n == 1 ? "" : std::to_string(n));
    }
    // The name a copy to the n-th aside name gives its temporary file while it writes, for a writer process.
    static std::string TemporaryOf(int n, pid_t writer) {
        return "." + files::ToNativePath(Aside(n)).filename().string() + ".tmp-" + std::to_string(writer) +
               "-12345-" + std::to_string(n);
    }
    // The id of a process that has ended, as a killed start's is.
    static pid_t GoneProcess() {
        const pid_t pid = fork();
        if (pid == 0) {
            _exit(0);
        }
        EXPECT_GT(pid, 0);
        waitpid(pid, nullptr, 0);
        return pid;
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

// A start that ends without a save (killed, the power gone) leaves the damaged file as it was, and the next
// start finds it again. Only a file with other bytes gets another copy; a copy with the same bytes under any
// of the names counts as set aside, so the normal close saves the list. A link to the file itself is no
// copy, and a name that is no file is neither waited on nor taken for one.
TEST_F(DamagedListTest, StartsThatEndWithoutASaveKeepOneCopyOfTheDamagedFile) {
    const std::string zero(1, '\0');
    const std::string damaged = kHeader + "\r\nA1|甲 - 一\r\nB2|乙 - 二" + zero + "\r\nC3|丙 - 三";
    const std::string changed = kHeader + "\r\nA1|甲 - 一\r\nB2|乙 - 二" + zero + "\r\nD4|丁 - 四";
    std::string oneByteOff = damaged;
    oneByteOff.back() ^= 1;
    const std::string saved = playertest::ListFileText(kHeader, {"A1", "B2"}, {"甲 - 一", "乙 - 二"});
    const std::string listName = files::ToNativePath(kDefaultListFile).filename().string();
    struct Case {
        const char* what;
        std::vector<std::string> fileAtStarts;  // the file at each start that ends without a save
        std::function<void()> prepare;          // what stands beside the file before the first start
        Strings copies;                         // the copies after those starts, and after the normal close
        bool leftAlone = false;                 // no copy stands: the normal close leaves the file as it is
    };
    const auto name = [](int n) { return Aside(n); };
    const auto copy = [](int n, const std::string& bytes) { return Aside(n) + "=" + bytes; };
    // 100 names taken, the n-th with the bytes given, the others with other bytes.
    const auto hundredCopies = [this](int n, const std::string& bytes) {
        return [this, n, bytes] {
            for (int i = 1; i <= 100; ++i) {
                PutFile(Aside(i), i == n ? bytes : "copy " + std::to_string(i));
            }
        };
    };
    const auto hundredNames = [&](int n, const std::string& bytes) {
        Strings names;
        for (int i = 1; i <= 100; ++i) {
            names.push_back(copy(i, i == n ? bytes : "copy " + std::to_string(i)));
        }
        return names;
    };
    const Case cases[] = {
        {"three starts of the same file", {damaged, damaged, damaged}, [] {}, {copy(1, damaged)}},
        {"the file changes between starts",
         {damaged, changed, changed, damaged},
         [] {},
         {copy(1, damaged), copy(2, changed)}},
        {"a copy with the same bytes under a later name",
         {damaged, damaged},
         [this, &damaged] {
             PutFile(Aside(1), "an earlier copy");
             PutFile(Aside(5), damaged);
         },
         {copy(1, "an earlier copy"), copy(5, damaged)}},
        {"a copy of the same size with one other byte",
         {damaged, damaged},
         [this, &oneByteOff] { PutFile(Aside(1), oneByteOff); },
         {copy(1, oneByteOff), copy(2, damaged)}},
        {"a link to the file itself under the first name",
         {damaged, damaged},
         [&] { std::filesystem::create_symlink(listName, files::ToNativePath(Aside(1))); },
         {name(1) + "->" + listName, copy(2, damaged)}},
        {"a FIFO under the first name",
         {damaged, damaged},
         [] { ASSERT_EQ(mkfifo(files::ToNativePath(Aside(1)).c_str(), 0600), 0); },
         {name(1) + " (not a file)", copy(2, damaged)}},
        {"every name taken, the 57th with the same bytes",
         {damaged, damaged},
         hundredCopies(57, damaged),
         hundredNames(57, damaged)},
        {"every name taken, the last one byte off",
         {damaged, damaged},
         hundredCopies(100, oneByteOff),
         hundredNames(100, oneByteOff),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strings copies = c.copies;
        std::sort(copies.begin(), copies.end());
        std::filesystem::remove_all(files::ToNativePath(kFolder));
        std::filesystem::create_directories(files::ToNativePath(kFolder));
        c.prepare();
        for (std::size_t start = 0; start < c.fileAtStarts.size(); ++start) {
            SCOPED_TRACE("start " + std::to_string(start + 1));
            if (start == 0 || c.fileAtStarts[start] != c.fileAtStarts[start - 1]) {
                PutFile(kDefaultListFile, c.fileAtStarts[start]);
            }
            StartPlayer();
            EXPECT_EQ(playertest::ShownSongs(Songs()), (Strings{"甲 - 一", "乙 - 二"}));
            EndRun();
            EXPECT_EQ(files::ReadFile(kDefaultListFile), c.fileAtStarts[start]);
        }
        EXPECT_EQ(Copies(), copies);

        // A start that ends with the normal close saves the list, unless no copy of the file stands.
        const ino_t inode = Inode();
        StartPlayer();
        ShutdownAndSave();
        EndRun();
        if (c.leftAlone) {
            EXPECT_EQ(Inode(), inode) << "the file was replaced";
            EXPECT_EQ(files::ReadFile(kDefaultListFile), c.fileAtStarts.back());
        } else {
            EXPECT_EQ(files::ReadFile(kDefaultListFile), saved);
        }
        EXPECT_EQ(Copies(), copies);
    }
}

// A copy killed half-way leaves its temporary file beside the name it was meant for, and the next start
// finds the file still damaged. Those of ended starts go before that start's own copy, also when that copy
// fails in turn (no room); one of a process that runs stays, as it may be writing.
TEST_F(DamagedListTest, TemporaryFilesOfKilledCopiesGoBeforeTheNextCopy) {
    const std::string zero(1, '\0');
    const std::string damaged =
        kHeader + "\r\nA1|甲 - 一" + zero + "\r\nB2|" + std::string(64 * 1024, 'x');  // more than the room
    const pid_t gone1 = GoneProcess();
    const pid_t gone2 = GoneProcess();
    ASSERT_GT(gone1, 0);
    ASSERT_GT(gone2, 0);
    const Strings live = {TemporaryOf(1, getpid())};
    for (const bool noRoom : {false, true}) {
        SCOPED_TRACE(noRoom ? "the new copy finds no room" : "the new copy is made");
        std::filesystem::remove_all(files::ToNativePath(kFolder));
        std::filesystem::create_directories(files::ToNativePath(kFolder));
        PutFile(kDefaultListFile, damaged);
        // Two starts killed while they copied to the first name, one while it copied to the third (its
        // second name was taken then, since freed), and a copy of this running process.
        const auto folder = files::ToNativePath(kFolder);
        testsupport::WriteAll(folder / TemporaryOf(1, gone1), damaged.substr(0, 40000));
        testsupport::WriteAll(folder / TemporaryOf(1, gone2), damaged.substr(0, 20000));
        testsupport::WriteAll(folder / TemporaryOf(3, gone2), damaged.substr(0, 10));
        testsupport::WriteAll(folder / live[0], "being written");
        ASSERT_EQ(Temporaries().size(), 4u);
        const ino_t inode = Inode();

        {
            std::optional<testsupport::FileSizeLimit> full;
            if (noRoom) {
                full.emplace(4096);
                ASSERT_TRUE(full->Ok());
            }
            StartPlayer();
        }
        EXPECT_EQ(G().gDefaultListHashes, Strings{"A1"});
        EXPECT_EQ(Temporaries(), live);
        EXPECT_EQ(Copies(), noRoom ? Strings{} : Strings{Aside(1) + "=" + damaged});

        // Without a copy the file is left as it is; with one the normal close saves the list.
        ShutdownAndSave();
        EndRun();
        if (noRoom) {
            EXPECT_EQ(Inode(), inode) << "the file was replaced";
            EXPECT_EQ(files::ReadFile(kDefaultListFile), damaged);
        } else {
            EXPECT_EQ(files::ReadFile(kDefaultListFile),
                      playertest::ListFileText(kHeader, {"A1"}, {"甲 - 一"}));
        }
    }
}

}  // namespace
