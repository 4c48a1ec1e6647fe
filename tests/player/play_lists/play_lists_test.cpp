// The two play lists on the real main window: their files read at start and written after a change (byte
// for byte), a damaged file kept aside, the list tree and its tabs driven with real mouse clicks, the song
// list's sizes and placeholders, scrolling to the current entry, and a search result added to the default
// list.
#include "player/main_window/play_lists.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "player/main_window/close_and_exit.h"
#include "player/main_window/skin_pictures.h"
#include "services/defaults/defaults.h"
#include "tests/player/list_input.h"
#include "tests/player/song_lists.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kHeader = "音乐播放器列表文件";
const std::string kNotice = "          内测版暂时不开放此功能...";

class PlayListsTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        added_ = PutSkinPicture("添加音乐.png", 0x11aa11);
        folder_pic_ = PutSkinPicture("文件夹打开.png", 0x2222bb);
        restore_ = PutSkinPicture("恢复.png", 0xcc3333);
    }

    kit::TreeList& Tree() { return Main().Get<kit::TreeList>("树形列表框_菜单"); }
    kit::IconList& Songs() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }
    Strings Shown() { return playertest::ShownSongs(Songs()); }
    Strings Roots() {
        Strings texts;
        for (int i = 1; i <= Tree().NodeCount(); i += 2) {
            texts.push_back(Tree().NodeText(i));
        }
        return texts;
    }
    static std::string ListFile(const Strings& hashes, const Strings& names) {
        return playertest::ListFileText(kHeader, hashes, names);
    }
    // A default list of n entries (hash "H<i>", name "歌手 - 歌<i>").
    void PutDefaultList(int n) {
        Strings hashes, names;
        for (int i = 1; i <= n; ++i) {
            hashes.push_back("H" + std::to_string(i));
            names.push_back("歌手 - 歌" + std::to_string(i));
        }
        PutFile(kDefaultListFile, ListFile(hashes, names));
    }
    int Notices() {
        int count = 0;
        for (const auto& box : responder_->messageBoxes) {
            EXPECT_EQ(box.title, "");
            EXPECT_EQ(box.text, kNotice);
            EXPECT_EQ(box.buttons, Strings{"确定"});
            EXPECT_EQ(box.timeoutMs, 5000);
            ++count;
        }
        return count;
    }

    std::string added_, folder_pic_, restore_;
};

// --- Files -----------------------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    std::string bytes;  // the default list file as it lies on disk
    Strings hashes;
    Strings names;
    bool keptAside;          // the file is not read whole and is copied aside before anything is saved
    std::string saved = {};  // what a save writes, when not simply these entries in the format
};

TEST_F(PlayListsTest, ListFilesLoadAndSaveInTheirFormat) {
    const std::string h = kHeader;
    const LoadCase cases[] = {
        {"header alone", h, {}, {}, false},
        {"two entries", h + "\r\nA1|甲 - 一\r\nB2|乙 - 二", {"A1", "B2"}, {"甲 - 一", "乙 - 二"}, false},
        {"final line break", h + "\r\nA1|甲 - 一\r\n", {"A1"}, {"甲 - 一"}, false},
        {"damaged lines",
         h + "\r\n|\r\nno bar\r\nhash only|\r\n|empty hash\r\n||\r\n\r\nC3|丙",
         {"", "", "C3"},
         {"empty hash", "", "丙"},
         false,
         // An empty name is written with a second bar, or the line would read as one without a name.
         h + "\r\n|empty hash\r\n||\r\nC3|丙"},
        {"bar inside a name", h + "\r\nD4|AC|DC - Back|in Black", {"D4"}, {"AC|DC - Back|in Black"}, false},
        // 東 is 96 7C and 亅 81 7C: their second byte is no separator.
        {"second byte 7C", h + "\r\nE5|東京 - 亅", {"E5"}, {"東京 - 亅"}, false},
        // 80 (the euro sign) and FF start no character: the line end and the bar after them are found.
        {"euro sign ends a name", h + "\r\nA1|Price\x80\r\nB2|乙", {"A1", "B2"}, {"Price\x80", "乙"}, false},
        {"FF ends a name", h + "\r\nA1|x\xFF\r\nB2|乙", {"A1", "B2"}, {"x\xFF", "乙"}, false},
        {"euro sign before the bar", h + "\r\nA\x80|甲 - 一", {"A\x80"}, {"甲 - 一"}, false},
        // A lead byte takes the byte after it along, a CR too, as it always did: the line runs on.
        {"half character before a line end",
         h + "\r\nA1|甲\x81\r\nB2|乙",
         {"A1"},
         {"甲\x81\r\nB2|乙"},
         false},
        // A name cut in half by the end of the file is saved without its half character.
        {"half character at the end", h + "\r\nA1|甲\x81", {"A1"}, {"甲\x81"}, false, h + "\r\nA1|甲"},
        // The entries after a zero byte are not read: the whole file is kept aside.
        {"zero byte ends the text",
         h + "\r\nF6|六" + std::string(1, '\0') + "\r\nG7|七",
         {"F6"},
         {"六"},
         true},
        {"header and a space", h + " \r\nA1|甲", {}, {}, true},
        {"byte-order mark", "\xEF\xBB\xBF" + h + "\r\nA1|甲", {}, {}, true},
        {"some other file", "[section]\r\nkey=value", {}, {}, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(kDefaultListFile, c.bytes);
        std::filesystem::remove(files::ToNativePath(std::string(kDefaultListFile) + ".bak"));
        StartPlayer();
        EXPECT_EQ(G().gDefaultListHashes, c.hashes);
        EXPECT_EQ(G().gDefaultListNames, c.names);
        const std::string aside = std::string(kDefaultListFile) + ".bak";
        EXPECT_EQ(Exists(aside), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(files::ReadFile(aside), c.bytes);
        }
        // Saving writes the entries in the format, whatever the file held before.
        SavePlaylistFile(kDefaultListFile);
        EXPECT_EQ(files::ReadFile(kDefaultListFile), c.saved.empty() ? ListFile(c.hashes, c.names) : c.saved);
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
    }
}

TEST_F(PlayListsTest, SavedListsHaveTheirExactBytes) {
    StartPlayer();
    // No file at all: both lists are empty, and an empty list is the 18-byte header alone.
    EXPECT_TRUE(G().gDefaultListHashes.empty());
    EXPECT_TRUE(G().gFavouriteHashes.empty());
    SavePlaylistFile(kFavouritesFile);
    EXPECT_EQ(files::ReadFile(kFavouritesFile),
              "\xD2\xF4\xC0\xD6\xB2\xA5\xB7\xC5\xC6\xF7\xC1\xD0\xB1\xED\xCE\xC4\xBC\xFE");

    G().gDefaultListHashes = {"0A1B", "2C3D"};
    G().gDefaultListNames = {"周杰伦 - 晴天", "A|B - C"};
    G().gFavouriteHashes = {"9F"};
    G().gFavouriteNames = {"林俊杰 - 江南"};
    SavePlaylistFile(kDefaultListFile);
    SavePlaylistFile(kFavouritesFile);
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader + "\r\n0A1B|周杰伦 - 晴天\r\n2C3D|A|B - C");
    EXPECT_EQ(files::ReadFile(kFavouritesFile), kHeader + "\r\n9F|林俊杰 - 江南");
    // Any other path writes nothing, also a path that only differs in case.
    SavePlaylistFile("\\configuration file\\To configure\\other.ini");
    SavePlaylistFile("\\configuration file\\to configure\\播放器默认列表.ini");
    EXPECT_FALSE(Exists("\\configuration file\\To configure\\other.ini"));
    // Nothing but the files themselves is left in the folder (no temporary file).
    Strings left;
    for (const auto& entry :
         std::filesystem::directory_iterator(files::ToNativePath("\\configuration file\\To configure"))) {
        left.push_back(files::ToGbkPath(entry.path()));
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Strings{"\\configuration file\\To configure\\Sonaro配置.ini",
                             "\\configuration file\\To configure\\播放器默认列表.ini",
                             "\\configuration file\\To configure\\我喜欢列表.ini"}));

    // What was saved comes back as it was at the next start, a bar in a name included.
    RestartPlayer();
    EXPECT_EQ(G().gDefaultListNames, (Strings{"周杰伦 - 晴天", "A|B - C"}));
    EXPECT_EQ(G().gFavouriteNames, Strings{"林俊杰 - 江南"});
}

// Every display name comes back from its file as it was saved, a final bar included; names that do not end
// in a bar keep the bytes they always had.
TEST_F(PlayListsTest, ANameEndingInABarSurvivesASaveAndALoad) {
    struct Case {
        std::string name;
        std::string line;  // the entry's line in the file, after the hash and its bar
    };
    const Case cases[] = {
        {"歌手 - 歌名|", "歌手 - 歌名||"}, {"|", "||"}, {"a||", "a|||"}, {"AC|DC - x", "AC|DC - x"},
        {"東京 - 亅", "東京 - 亅"},  // 亅 is 81 7C: its second byte is no bar
        {"歌手 - 歌名", "歌手 - 歌名"},
    };
    Strings hashes, names;
    std::string expected = kHeader;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        hashes.push_back("H" + std::to_string(i));
        names.push_back(cases[i].name);
        expected += "\r\nH" + std::to_string(i) + "|" + cases[i].line;
    }
    StartPlayer();
    G().gFavouriteHashes = hashes;
    G().gFavouriteNames = names;
    SavePlaylistFile(kFavouritesFile);
    EXPECT_EQ(files::ReadFile(kFavouritesFile), expected);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        RestartPlayer();  // the exit saves the lists again
        EXPECT_EQ(G().gFavouriteHashes, hashes);
        EXPECT_EQ(G().gFavouriteNames, names);
    }
    // A file of an earlier version, whose final bar ended the name, still reads as it did.
    PutFile(kFavouritesFile, kHeader + "\r\nH1|歌手 - 歌名|");
    RestartPlayer();
    EXPECT_EQ(G().gFavouriteNames, Strings{"歌手 - 歌名"});
}

// While it lives, this thread reads files as an ordinary account does: the capabilities that let the
// administrator read any file leave its effective set (they stay permitted and come back at the end), so a
// file of mode 000 cannot be read also when the tests run as root.
class WithoutReadOverride {
  public:
    WithoutReadOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        ok_ = syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ok_ = ok_ && syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutReadOverride() { syscall(SYS_capset, &header_, saved_); }
    bool Ok() const { return ok_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

// A list file that exists but cannot be read starts as an empty list, and no save of that run (a change,
// the exit) writes over it: the entries it holds are there again once it can be read.
TEST_F(PlayListsTest, AListFileThatCannotBeReadIsNeverWrittenOver) {
    PutDefaultList(2);
    const std::string favourites = PutFile(kFavouritesFile, ListFile({"F1"}, {"收藏 - 一首"}));
    const auto native = files::ToNativePath(kFavouritesFile);
    ASSERT_EQ(chmod(native.c_str(), 0), 0);
    {
        WithoutReadOverride guard;
        ASSERT_TRUE(guard.Ok());
        const int fd = ::open(native.c_str(), O_RDONLY);
        ASSERT_LT(fd, 0) << "the file must really be unreadable";
        StartPlayer();
    }
    EXPECT_TRUE(G().gFavouriteHashes.empty());
    ASSERT_EQ(G().gDefaultListHashes.size(), 2u);

    // A change of that list: the user adds an entry of the default list to the favourites.
    kit::testing::SetMousePosition(kit::Point{300, 400});
    responder_->menuAnswers.push_back("我喜欢");
    QTest::mouseClick(playertest::ViewportOf(Songs()), Qt::RightButton, Qt::NoModifier,
                      playertest::ItemCentre(Songs(), 1));
    kit::testing::SetMousePosition(std::nullopt);
    ASSERT_EQ(G().gFavouriteHashes, Strings{"H1"});
    // And the exit's save of both lists.
    G().gDefaultListNames[1] = "改过的名字";
    ShutdownAndSave();

    struct stat st {};
    ASSERT_EQ(stat(native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    EXPECT_EQ(files::ReadFile(kFavouritesFile), favourites);
    // The list that was read is saved as always.
    EXPECT_EQ(files::ReadFile(kDefaultListFile), ListFile({"H1", "H2"}, {"歌手 - 歌1", "改过的名字"}));

    // Once the file can be read again, its entries are back.
    ASSERT_EQ(chmod(native.c_str(), 0644), 0);
    RestartPlayer();
    EXPECT_EQ(G().gFavouriteHashes, Strings{"F1"});
    EXPECT_EQ(G().gFavouriteNames, Strings{"收藏 - 一首"});
}

TEST_F(PlayListsTest, ADamagedFileIsKeptAsideWithoutReplacingAnEarlierCopy) {
    const std::string earlier = "an earlier copy";
    PutFile(std::string(kDefaultListFile) + ".bak", earlier);
    const std::string damaged = "\xEF\xBB\xBF" + kHeader + "\r\nA1|甲 - 一";
    PutFile(kDefaultListFile, damaged);
    PutFile(kFavouritesFile, "favourites written by something else");
    StartPlayer();
    EXPECT_TRUE(G().gDefaultListHashes.empty());
    EXPECT_EQ(files::ReadFile(std::string(kDefaultListFile) + ".bak"), earlier);
    EXPECT_EQ(files::ReadFile(std::string(kDefaultListFile) + ".bak2"), damaged);
    EXPECT_EQ(files::ReadFile(std::string(kFavouritesFile) + ".bak"), "favourites written by something else");

    // The next save replaces the damaged file; the copies stay, and a second start copies nothing more.
    SavePlaylistFile(kDefaultListFile);
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader);
    RestartPlayer();
    EXPECT_FALSE(Exists(std::string(kDefaultListFile) + ".bak3"));
    EXPECT_EQ(files::ReadFile(std::string(kDefaultListFile) + ".bak2"), damaged);
}

// A list file that is not read (damaged, too large) and cannot be copied aside either is left as it is:
// the list starts empty, and neither a change of that run nor the exit writes over the file.
TEST_F(PlayListsTest, AListFileThatCannotBeSetAsideIsNeverWrittenOver) {
    const std::string damaged = "\xEF\xBB\xBF" + kHeader + "\r\nA1|甲 - 一\r\n" + std::string(64 * 1024, 'x');
    const std::string folder = "\\configuration file\\To configure";
    const auto native = files::ToNativePath(kDefaultListFile);
    const auto aside = [](int n) {
        return std::string(kDefaultListFile) + ".bak" + (n == 1 ? "" : std::to_string(n));
    };
    // The copies beside the list file, with their bytes.
    const auto Copies = [&] {
        Strings found;
        for (const auto& entry : std::filesystem::directory_iterator(files::ToNativePath(folder))) {
            const std::string name = files::ToGbkPath(entry.path());
            if (name.rfind(std::string(kDefaultListFile) + ".bak", 0) == 0) {
                found.push_back(name + "=" + files::ReadFile(name));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    // A file just over the size of any list: sparse, so it costs no room; its first and last bytes mark it.
    const auto putOversized = [&] {
        PutFile(kDefaultListFile, kHeader + "\r\nA1|甲 - 一");
        const int fd = ::open(native.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "end", 3, 64 * 1024 * 1024 - 2), 3);
        ::close(fd);
    };
    // A file larger than any copy the start-up makes (sparse too): copying it would hold the window.
    const auto putHuge = [&] {
        PutFile(kDefaultListFile, kHeader + "\r\nA1|甲 - 一");
        ASSERT_EQ(::truncate(native.c_str(), 256 * 1024 * 1024 + 1), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;  // the file and what stands in the way of its copy
        bool unreadable = false;        // the file has mode 000 and the start reads as an ordinary account
        bool noRoom = false;            // no write may grow a file past 4 KiB while the player starts
        bool folderReadOnly = false;    // the folder takes no new file while the player starts
    };
    const Case cases[] = {
        {"damaged, 100 copies already",
         [&] {
             PutFile(kDefaultListFile, damaged);
             for (int n = 1; n <= 100; ++n) {
                 PutFile(aside(n), "copy " + std::to_string(n));
             }
         }},
        {"damaged, no room for the copy", [&] { PutFile(kDefaultListFile, damaged); }, false, true},
        {"damaged, the folder takes no copy", [&] { PutFile(kDefaultListFile, damaged); }, false, false,
         true},
        {"oversized, no room for the copy", putOversized, false, true},
        {"oversized and unreadable", putOversized, true},
        {"larger than any copy made at start-up", putHuge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(files::ToNativePath(folder));
        std::filesystem::create_directories(files::ToNativePath(folder));
        c.prepare();
        const Strings copies = Copies();
        struct stat before {};
        ASSERT_EQ(stat(native.c_str(), &before), 0);
        if (c.unreadable) {
            ASSERT_EQ(chmod(native.c_str(), 0), 0);
        }
        if (c.folderReadOnly) {
            ASSERT_EQ(chmod(files::ToNativePath(folder).c_str(), 0500), 0);
        }
        {
            WithoutReadOverride guard;
            ASSERT_TRUE(guard.Ok());
            if (c.unreadable) {
                ASSERT_LT(::open(native.c_str(), O_RDONLY), 0) << "the file must really be unreadable";
            }
            std::optional<testsupport::FileSizeLimit> full;
            if (c.noRoom) {
                full.emplace(4096);
                ASSERT_TRUE(full->Ok());
            }
            StartPlayer();
        }
        chmod(files::ToNativePath(folder).c_str(), 0700);
        EXPECT_TRUE(G().gDefaultListHashes.empty());
        EXPECT_EQ(Copies(), copies) << "no copy was made, none replaced";

        // A search result joins the list, which is saved at once and again at the exit.
        G().gSearchResultHashes = {"AAAA"};
        G().gChosenResultRow = 1;
        G().gChosenDisplayName = "周杰伦 - 晴天";
        ShowPlaylistPanel();
        OnListTreeNodeClick(1);
        AddSearchResultToDefaultList();
        ASSERT_EQ(G().gDefaultListHashes, Strings{"AAAA"});
        ShutdownAndSave();

        struct stat after {};
        ASSERT_EQ(stat(native.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(chmod(native.c_str(), 0644), 0);
        if (after.st_size == static_cast<off_t>(damaged.size())) {
            EXPECT_EQ(files::ReadFile(kDefaultListFile), damaged);
        }
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
    }
}

TEST_F(PlayListsTest, AFolderOrAnUnwritableFolderInThePlaceOfAListFileLosesNothing) {
    std::filesystem::create_directories(files::ToNativePath(kFavouritesFile));
    PutDefaultList(2);
    StartPlayer();
    EXPECT_TRUE(G().gFavouriteHashes.empty());
    EXPECT_EQ(SavePlaylistFile(kFavouritesFile), 1);
    EXPECT_TRUE(std::filesystem::is_directory(files::ToNativePath(kFavouritesFile)));

    // A folder that cannot be written: the old file stays whole.
    const std::string before = files::ReadFile(kDefaultListFile);
    const auto folder = files::ToNativePath("\\configuration file\\To configure");
    chmod(folder.c_str(), 0500);
    G().gDefaultListHashes.clear();
    G().gDefaultListNames.clear();
    EXPECT_EQ(SavePlaylistFile(kDefaultListFile), 1);
    chmod(folder.c_str(), 0700);
    if (geteuid() != 0) {
        EXPECT_EQ(files::ReadFile(kDefaultListFile), before);
    }
}

// --- The tree and the song list --------------------------------------------------------------------------

TEST_F(PlayListsTest, StartUpShowsTheDefaultListUnderItsNode) {
    PutDefaultList(2);
    StartPlayer();
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_播放列表").Selected());
    EXPECT_FALSE(Main().Get<kit::SuperButton>("超级按钮_下载列表").Selected());
    EXPECT_FALSE(Main().Get<kit::GroupBox>("分组框_歌词").Visible());
    EXPECT_EQ(Roots(), (Strings{"默认列表", "我喜欢", "本地音乐"}));
    EXPECT_EQ(Tree().NodeCount(), 6);
    for (int child : {2, 4, 6}) {
        EXPECT_EQ(Tree().NodeText(child), "");
    }
    EXPECT_EQ(Tree().RootTemplate().height, 30);
    EXPECT_EQ(Tree().RootTemplate().fontName, "宋体");
    EXPECT_EQ(Tree().Width(), 280);
    EXPECT_EQ(Tree().Height(), 450);

    EXPECT_TRUE(Tree().Expanded(1));
    EXPECT_EQ(G().gOpenTreeNode, 1);
    EXPECT_EQ(Songs().Container(), "树形列表框_菜单");
    EXPECT_TRUE(Songs().Visible());
    EXPECT_EQ(Shown(), (Strings{"歌手 - 歌1", "歌手 - 歌2"}));
    EXPECT_EQ(Songs().ElementPicture(1, 1), "");
    EXPECT_EQ(Songs().Left(), 0);
    EXPECT_EQ(Songs().Width(), 270);
    EXPECT_EQ(Songs().ItemSize(), (kit::Size{270, 32}));
    EXPECT_EQ(Songs().Height(), 96);
    EXPECT_EQ(Tree().ChildRowHeight(), 96);
    // The list lies under its root's row, over the room the expanded child leaves.
    EXPECT_EQ(Songs().Top(), Tree().NodeTop(1) + 30);
    EXPECT_EQ(Tree().NodeTop(3), Tree().NodeTop(1) + 30 + 96);
}

TEST_F(PlayListsTest, ClickingTheRootsOpensAndClosesTheLists) {
    PutDefaultList(2);
    PutFile(kFavouritesFile, ListFile({"F1"}, {"喜欢 - 一"}));
    StartPlayer();

    playertest::ClickNode(Tree(), 1);  // open: closes
    EXPECT_FALSE(Tree().Expanded(1));
    EXPECT_FALSE(Songs().Visible());
    EXPECT_EQ(G().gOpenTreeNode, 1);
    playertest::ClickNode(Tree(), 1);  // and opens again
    EXPECT_TRUE(Tree().Expanded(1));
    EXPECT_TRUE(Songs().Visible());
    EXPECT_EQ(Shown(), (Strings{"歌手 - 歌1", "歌手 - 歌2"}));

    playertest::ClickNode(Tree(), 3);  // the favourites: the default list's node closes first
    EXPECT_FALSE(Tree().Expanded(1));
    EXPECT_TRUE(Tree().Expanded(3));
    EXPECT_TRUE(Songs().Visible());
    EXPECT_EQ(Shown(), Strings{"喜欢 - 一"});
    EXPECT_EQ(Songs().Height(), 64);
    EXPECT_EQ(Songs().Top(), Tree().NodeTop(3) + 30);
    EXPECT_EQ(G().gOpenTreeNode, 3);

    playertest::ClickNode(Tree(), 5);  // announced only
    EXPECT_EQ(Notices(), 1);
    EXPECT_FALSE(Tree().Expanded(5));
    EXPECT_TRUE(Tree().Expanded(3));
    EXPECT_EQ(G().gOpenTreeNode, 3);

    // The download tab: two announced roots, the song list hidden and empty until a node opens.
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_下载列表"));
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_下载列表").Selected());
    EXPECT_FALSE(Main().Get<kit::SuperButton>("超级按钮_播放列表").Selected());
    EXPECT_EQ(Roots(), (Strings{"下载中", "已下载"}));
    EXPECT_FALSE(Songs().Visible());
    EXPECT_EQ(Songs().ItemCount(), 0);
    playertest::ClickNode(Tree(), 1);
    playertest::ClickNode(Tree(), 3);
    EXPECT_EQ(Notices(), 3);
    EXPECT_FALSE(Tree().Expanded(1));
    EXPECT_FALSE(Tree().Expanded(3));

    // Back on the play-list tab the last opened node (3) opens with one click.
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_播放列表"));
    EXPECT_EQ(Roots(), (Strings{"默认列表", "我喜欢", "本地音乐"}));
    playertest::ClickNode(Tree(), 3);
    EXPECT_TRUE(Tree().Expanded(3));
    EXPECT_EQ(Shown(), Strings{"喜欢 - 一"});
}

TEST_F(PlayListsTest, AnEmptyListShowsThreePlaceholdersThatOnlyShowTheNotice) {
    StartPlayer();
    EXPECT_EQ(Shown(), (Strings{"添加本地歌曲", "添加本地歌曲文件夹", "恢复最后一次正确目录"}));
    EXPECT_EQ(Songs().ElementPicture(1, 1), added_);
    EXPECT_EQ(Songs().ElementPicture(2, 1), folder_pic_);
    EXPECT_EQ(Songs().ElementPicture(3, 1), restore_);
    EXPECT_EQ(G().gPlaceholderImages.Width(), 32);
    EXPECT_EQ(G().gPlaceholderImages.Count(), 3);
    EXPECT_EQ(Songs().Height(), 128);
    EXPECT_EQ(Songs().ScrollBarMode(), 3);
    for (int item = 1; item <= 3; ++item) {
        playertest::ClickItem(Songs(), item);
    }
    EXPECT_EQ(Notices(), 3);
    // A click below the three placeholders is on no item and shows nothing.
    QTest::mouseClick(playertest::ViewportOf(Songs()), Qt::LeftButton, Qt::NoModifier, QPoint(40, 110));
    EXPECT_EQ(Notices(), 3);
    EXPECT_TRUE(G().gDefaultListHashes.empty());
}

TEST_F(PlayListsTest, TheSongListGrowsWithItsEntriesUpToItsCap) {
    struct Case {
        int entries;
        int height;
        int mode;
    };
    for (const Case& c : {Case{1, 64, 3}, Case{9, 320, 3}, Case{10, 349, 2}, Case{40, 349, 2}}) {
        SCOPED_TRACE(c.entries);
        PutDefaultList(c.entries);
        StartPlayer();
        EXPECT_EQ(Songs().ItemCount(), c.entries);
        EXPECT_EQ(Songs().Height(), c.height);
        EXPECT_EQ(Songs().ScrollBarMode(), c.mode);
        EXPECT_EQ(Tree().ChildRowHeight(), c.height);
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
    }
}

TEST_F(PlayListsTest, TheCurrentEntryScrollsToTheTopAndTheListFollowsTheTree) {
    PutDefaultList(30);
    StartPlayer();
    G().gCurrentSongIndex = 5;
    ScrollSongListToCurrent();
    EXPECT_EQ(Songs().ScrollOffset(), 128);
    G().gCurrentSongIndex = 12;
    ScrollSongListToCurrent();
    EXPECT_EQ(Songs().ScrollOffset(), 352);

    // Hidden, the list does not move.
    playertest::ClickNode(Tree(), 1);
    ASSERT_FALSE(Songs().Visible());
    const int offset = Songs().ScrollOffset();
    G().gCurrentSongIndex = 9;
    ScrollSongListToCurrent();
    EXPECT_EQ(Songs().ScrollOffset(), offset);
    EXPECT_NE(offset, 256);

    // When the tree's view scrolls, the open list keeps its place under its node.
    playertest::ClickNode(Tree(), 1);
    Tree().SetHeight(200);
    Tree().SetVerticalScroll(60);
    const int scrolled = Tree().VerticalScroll();
    ASSERT_GT(scrolled, 0);
    EXPECT_EQ(Songs().Top(), Tree().NodeTop(1) - scrolled + 30);
}

// --- A search result into the default list ---------------------------------------------------------------

TEST_F(PlayListsTest, ASearchResultJoinsTheDefaultListOnceAndItsFile) {
    StartPlayer();
    G().gSearchResultHashes = {"AAAA", "BBBB", defaults::kSearchTrailerHash};

    // Into an empty list: the file is made with the one entry, which the list then shows.
    G().gChosenResultRow = 1;
    G().gChosenDisplayName = "周杰伦 - 晴天";
    ShowPlaylistPanel();
    OnListTreeNodeClick(1);
    AddSearchResultToDefaultList();
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader + "\r\nAAAA|周杰伦 - 晴天");
    EXPECT_EQ(Shown(), Strings{"周杰伦 - 晴天"});
    EXPECT_TRUE(Tree().Expanded(1));
    EXPECT_TRUE(Songs().Visible());

    // A new song: appended to the list, its item and its file; a line break in its name becomes a space.
    G().gChosenResultRow = 2;
    G().gChosenDisplayName = "A - B\r\nC";
    ShowPlaylistPanel();
    OnListTreeNodeClick(1);
    AddSearchResultToDefaultList();
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader + "\r\nAAAA|周杰伦 - 晴天\r\nBBBB|A - B  C");
    EXPECT_EQ(Shown(), (Strings{"周杰伦 - 晴天", "A - B  C"}));

    // A song already there: nothing is added and the file is not written again.
    struct stat before {};
    stat(files::ToNativePath(kDefaultListFile).c_str(), &before);
    const auto inode = before.st_ino;
    G().gChosenResultRow = 1;
    ShowPlaylistPanel();
    OnListTreeNodeClick(1);
    AddSearchResultToDefaultList();
    struct stat after {};
    stat(files::ToNativePath(kDefaultListFile).c_str(), &after);
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(G().gDefaultListHashes.size(), 2u);

    // The count row closing the results is no song.
    G().gChosenResultRow = 3;
    G().gChosenDisplayName = "搜索到：2首歌曲 - 没找到你想要的，可以双击这里强力搜索";
    AddSearchResultToDefaultList();
    EXPECT_EQ(G().gDefaultListHashes, (Strings{"AAAA", "BBBB"}));
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader + "\r\nAAAA|周杰伦 - 晴天\r\nBBBB|A - B  C");
}

// A new song makes room for itself in every look: the list counts the items it holds after the addition,
// up to its cap, and the next heading moves below it; the transparent look keeps no scroll bar.
TEST_F(PlayListsTest, ASearchResultAddedMakesRoomForItselfInEveryLook) {
    struct Case {
        int look;
        int entries;  // before the addition
        int height;
        int mode;
    };
    const Case cases[] = {
        {7, 2, 128, 3}, {7, 8, 320, 3}, {7, 9, 349, 2}, {3, 2, 128, 3},
        {3, 9, 349, 2}, {5, 2, 128, 1}, {5, 9, 349, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("look " + std::to_string(c.look) + ", " + std::to_string(c.entries) + " entries");
        PutDefaultList(c.entries);
        StartPlayer();
        Main().Window().Skin().SetLook(c.look);
        G().gSearchResultHashes = {"NEW"};
        G().gChosenResultRow = 1;
        G().gChosenDisplayName = "歌手 - 新歌";
        ShowPlaylistPanel();
        OnListTreeNodeClick(1);
        AddSearchResultToDefaultList();
        EXPECT_EQ(Songs().ItemCount(), c.entries + 1);
        EXPECT_EQ(Songs().Height(), c.height);
        EXPECT_EQ(Tree().ChildRowHeight(), c.height);
        EXPECT_EQ(Songs().ScrollBarMode(), c.mode);
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
    }
}

}  // namespace
