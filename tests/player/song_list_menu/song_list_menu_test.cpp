// The song list's right-click menu on the real main window, driven by real right clicks: the captions it
// rewrites and the entry it remembers, deleting from the open list and its file, adding to the favourites
// (with the file present, missing, or the hash already there), and the two search items.
#include "player/main_window/song_list_menu.h"

#include "platform/codepage/codepage.h"
#include "player/main_window/play_lists.h"
#include "services/defaults/defaults.h"
#include "tests/player/list_input.h"
#include "tests/player/song_lists.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/search_service.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kHeader = "音乐播放器列表文件";

class SongListMenuTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        red_ = PutSkinPicture("喜欢红.png", 0xdd1111);
        kit::testing::SetMousePosition(kit::Point{300, 400});
    }
    void TearDown() override {
        kit::testing::SetMousePosition(std::nullopt);
        SoundPlayerTest::TearDown();
    }

    kit::TreeList& Tree() { return Main().Get<kit::TreeList>("树形列表框_菜单"); }
    kit::IconList& Songs() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }
    kit::SuperButton& Like() { return Main().Get<kit::SuperButton>("超级按钮_喜欢"); }
    Strings Shown() { return playertest::ShownSongs(Songs()); }
    static std::string ListFile(const Strings& hashes, const Strings& names) {
        return playertest::ListFileText(kHeader, hashes, names);
    }
    // n entries: hashes prefix1..n, names "歌手<i> - 歌<i>".
    static void Entries(const std::string& prefix, int n, Strings& hashes, Strings& names) {
        for (int i = 1; i <= n; ++i) {
            hashes.push_back(prefix + std::to_string(i));
            names.push_back("歌手" + std::to_string(i) + " - 歌" + std::to_string(i));
        }
    }
    // A real right click on item `item` of the song list; the menu answers with `choice` ("" dismisses it).
    void RightClick(int item, const std::string& choice = "") {
        responder_->menuAnswers.push_back(choice);
        QTest::mouseClick(playertest::ViewportOf(Songs()), Qt::RightButton, Qt::NoModifier,
                          playertest::ItemCentre(Songs(), item));
    }

    std::string red_;
};

// Every right click rewrites the three captions from the item's display name and makes the item the current
// entry of the open list, without playing it.
TEST_F(SongListMenuTest, RightClickRewritesTheCaptionsAndRemembersTheEntry) {
    struct Case {
        std::string name, singer, song;
    };
    const Case cases[] = {
        {"周杰伦 - 晴天", "周杰伦", "晴天"}, {"A - B - C", "A", "B - C"},     {"没有分隔", "", ""},
        {"A & B - T&T", "A & B", "T&T"},     {"東京 - 乗り", "東京", "乗り"},  // second bytes 7C and 5C are
                                                                               // no separators
    };
    Strings hashes, names;
    for (size_t i = 0; i < std::size(cases); ++i) {
        hashes.push_back("HASH" + std::to_string(i + 1));
        names.push_back(cases[i].name);
    }
    PutFile(kDefaultListFile, ListFile(hashes, names));
    StartPlayer();
    ASSERT_TRUE(Tree().Expanded(1));
    ASSERT_EQ(Shown(), names);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int item = static_cast<int>(i) + 1;
        RightClick(item);
        ASSERT_EQ(responder_->menus.size(), i + 1);
        const kit::testing::MenuCall& call = responder_->menus.back();
        EXPECT_EQ(call.menu, "列表歌曲操作");
        EXPECT_EQ(call.screen, (kit::Point{300, 400}));
        EXPECT_EQ(call.captions, (Strings{"删除 - " + c.name, "-", "添加到列表", "我喜欢", "-",
                                          "搜索 - " + c.singer, "搜索 - " + c.song}));
        EXPECT_EQ(G().gMenuSinger, c.singer);
        EXPECT_EQ(G().gMenuSongName, c.song);
        EXPECT_EQ(G().gMenuSongIndex, item);
        EXPECT_EQ(G().gCurrentSongIndex, item);
        EXPECT_EQ(G().gChosenDisplayName, c.name);
        EXPECT_EQ(G().gCurrentSongHash, hashes[i]);
    }
    EXPECT_EQ(G().gMusicStream, 0u) << "a right click plays nothing";
}

// The keyword of a search request (its percent escapes decoded: UTF-8).
std::string Keyword(const std::string& target) {
    const std::size_t at = target.find("keyword=");
    std::string keyword;
    for (std::size_t i = at + 8; at != std::string::npos && i < target.size() && target[i] != '&'; ++i) {
        if (target[i] == '%' && i + 2 < target.size()) {
            keyword += static_cast<char>(std::stoi(target.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            keyword += target[i];
        }
    }
    return keyword;
}

// The search items put the remembered singer or song name into the search box and search the music
// service for it.
TEST_F(SongListMenuTest, SearchItemsSearchForTheSingerOrTheSongName) {
    testsupport::FakeServer server;
    testsupport::FakeSearchService service(server);
    service.SetCatalogue(testsupport::NumberedSongs(3));
    setenv(defaults::kServiceBaseVariable, server.BaseUrl().c_str(), 1);
    setenv(defaults::kProbeUrlVariable, server.Url("/").c_str(), 1);
    PutFile(kDefaultListFile, ListFile({"H1"}, {"歌手甲 - 歌名乙 - 现场"}));
    StartPlayer();
    kit::EditBox& box = Main().Get<kit::EditBox>("编辑框_搜索");
    const std::size_t before = service.Targets().size();
    RightClick(1, "搜索1");
    EXPECT_EQ(box.Caption(), "歌手甲");
    RightClick(1, "搜索2");
    EXPECT_EQ(box.Caption(), "歌名乙 - 现场");
    const Strings targets = service.Targets();
    ASSERT_EQ(targets.size(), before + 2);
    EXPECT_EQ(codepage::Utf8ToGbk(Keyword(targets[before])), "歌手甲");
    EXPECT_EQ(codepage::Utf8ToGbk(Keyword(targets[before + 1])), "歌名乙 - 现场");
    EXPECT_EQ(Main().Get<kit::MultiColumnList>("超级列表框_搜索结果").RowCount(), 4)
        << "three songs and the count";
    unsetenv(defaults::kServiceBaseVariable);
    unsetenv(defaults::kProbeUrlVariable);
}

// Deleting acts on the open list only and writes its file at once; the song list loses one row's height.
TEST_F(SongListMenuTest, DeleteRemovesTheEntryFromTheOpenListAndItsFile) {
    Strings defHashes, defNames, favHashes, favNames;
    Entries("D", 2, defHashes, defNames);
    Entries("F", 5, favHashes, favNames);
    const std::string defaultFile = PutFile(kDefaultListFile, ListFile(defHashes, defNames));
    PutFile(kFavouritesFile, ListFile(favHashes, favNames));
    StartPlayer();
    playertest::ClickNode(Tree(), 3);
    ASSERT_TRUE(Tree().Expanded(3));
    ASSERT_EQ(Shown(), favNames);
    const int height = Songs().Height();

    RightClick(3, "删除");
    favHashes.erase(favHashes.begin() + 2);
    favNames.erase(favNames.begin() + 2);
    EXPECT_EQ(G().gFavouriteHashes, favHashes);
    EXPECT_EQ(G().gFavouriteNames, favNames);
    EXPECT_EQ(Shown(), favNames);
    EXPECT_EQ(files::ReadFile(kFavouritesFile), ListFile(favHashes, favNames));
    EXPECT_EQ(Songs().Height(), height - 32);
    EXPECT_EQ(Tree().ChildRowHeight(), height - 32);
    EXPECT_EQ(G().gDefaultListHashes, defHashes);
    EXPECT_EQ(files::ReadFile(kDefaultListFile), defaultFile);
}

// A deletion leaves the list room for the entries left: at its cap (scrolling) while they do not fit, then a
// row for each and one more; the next heading follows it.
TEST_F(SongListMenuTest, DeleteLeavesTheListRoomForTheEntriesLeft) {
    Strings hashes, names;
    Entries("D", 12, hashes, names);
    PutFile(kDefaultListFile, ListFile(hashes, names));
    StartPlayer();
    ASSERT_EQ(Songs().Height(), 349);
    struct Step {
        int deletes;
        int entries;
        int height;
        int scrollBarMode;
    };
    const Step steps[] = {{1, 11, 349, 2}, {1, 10, 349, 2}, {1, 9, 320, 3}, {7, 2, 96, 3}, {2, 0, 32, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entries);
        for (int i = 0; i < step.deletes; ++i) {
            RightClick(1, "删除");
        }
        EXPECT_EQ(Songs().ItemCount(), step.entries);
        EXPECT_EQ(G().gDefaultListHashes.size(), static_cast<size_t>(step.entries));
        EXPECT_EQ(Songs().Height(), step.height);
        EXPECT_EQ(Tree().ChildRowHeight(), step.height);
        EXPECT_EQ(Songs().ScrollBarMode(), step.scrollBarMode);
    }
    EXPECT_EQ(files::ReadFile(kDefaultListFile), ListFile({}, {}));
}

// "我喜欢": the entry joins the favourites and their file once; a hash already there (also while the file
// is missing) changes nothing; the like button shows the red heart.
TEST_F(SongListMenuTest, AddToFavouritesAddsOnceAndSavesTheFile) {
    struct Case {
        const char* name;
        bool favouritesFile;
        Strings favourites;  // hashes already in the favourites
        bool added;
    };
    const Case cases[] = {
        {"file missing, list empty", false, {}, true},
        {"file present, other songs", true, {"X1"}, true},
        {"already a favourite", true, {"X1", "D2"}, false},
        {"already a favourite, file missing", false, {"D2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings hashes, names;
        Entries("D", 3, hashes, names);
        PutFile(kDefaultListFile, ListFile(hashes, names));
        Strings favNames(c.favourites.size(), "喜欢 - 歌");
        std::filesystem::remove(files::ToNativePath(kFavouritesFile));
        if (c.favouritesFile || !c.favourites.empty()) {
            PutFile(kFavouritesFile, ListFile(c.favourites, favNames));
        }
        RestartPlayer();
        if (!c.favouritesFile) {
            std::filesystem::remove(files::ToNativePath(kFavouritesFile));
        }
        ASSERT_EQ(G().gFavouriteHashes, c.favourites);
        const std::string likeBefore = Like().Picture();

        RightClick(2, "我喜欢");
        Strings expectHashes = c.favourites, expectNames = favNames;
        if (c.added) {
            expectHashes.push_back("D2");
            expectNames.push_back("歌手2 - 歌2");
        }
        EXPECT_EQ(G().gFavouriteHashes, expectHashes);
        EXPECT_EQ(G().gFavouriteNames, expectNames);
        if (c.added) {
            EXPECT_EQ(files::ReadFile(kFavouritesFile), ListFile(expectHashes, expectNames));
            EXPECT_EQ(Like().Picture(), red_);
        } else {
            EXPECT_EQ(Exists(kFavouritesFile), c.favouritesFile);
            EXPECT_EQ(Like().Picture(), likeBefore);
        }
        EXPECT_TRUE(responder_->messageBoxes.empty());
    }
}

// Without a current hash the addition shows the failure message and changes nothing; an empty display name
// is stored as "Quorvel".
TEST_F(SongListMenuTest, AddToFavouritesWithoutHashOrName) {
    StartPlayer();
    G().gCurrentSongHash.clear();
    G().gChosenDisplayName = "甲 - 乙";
    OnAddToFavouritesMenuClick();
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].title, "Quorvel提示你");
    EXPECT_EQ(
        responder_->messageBoxes[0].text,
        "恭喜你碰到了万中无一的绝世BUG 本次添加失败\r\n我们已经收集了这个错误信息，不会影响到你的使用\r\n"
        "当然你也可以找我们的工程师聊一聊");
    EXPECT_TRUE(responder_->messageBoxes[0].buttons.empty());
    EXPECT_EQ(responder_->messageBoxes[0].timeoutMs, 0);
    EXPECT_TRUE(G().gFavouriteHashes.empty());
    EXPECT_FALSE(Exists(kFavouritesFile));

    G().gCurrentSongHash = "ABC";
    G().gChosenDisplayName.clear();
    OnAddToFavouritesMenuClick();
    EXPECT_EQ(G().gFavouriteNames, Strings{"Quorvel"});
    EXPECT_EQ(files::ReadFile(kFavouritesFile), ListFile({"ABC"}, {"Quorvel"}));
}

// The placeholders of an empty list are no entries: a right click on them shows no menu and changes
// nothing.
TEST_F(SongListMenuTest, RightClickOnAPlaceholderDoesNothing) {
    StartPlayer();
    ASSERT_EQ(Songs().ItemCount(), 3);
    G().gCurrentSongHash = "KEEP";
    G().gCurrentSongIndex = 7;
    for (int item = 1; item <= 3; ++item) {
        RightClick(item, "删除");
    }
    EXPECT_TRUE(responder_->menus.empty());
    EXPECT_EQ(Songs().ItemCount(), 3);
    EXPECT_EQ(G().gCurrentSongHash, "KEEP");
    EXPECT_EQ(G().gCurrentSongIndex, 7);
    EXPECT_EQ(G().gMenuSongIndex, 0);
    EXPECT_EQ(Main().Window().GetMenu("列表歌曲操作").ItemCaption("删除"), "删除");
}

}  // namespace
