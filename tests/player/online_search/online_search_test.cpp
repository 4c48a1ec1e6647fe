// The music search on the real main window against the fake music service on 127.0.0.1: the address a
// typed keyword sends, the rows cut out of the service's answer with their pictures and the count row, the
// search-again steps, the add and play pictures, the menu, the music tab, a missing connection, and answers
// that are empty, broken, cut short or very large. Input is given as a user gives it (keys, clicks,
// double-clicks and right clicks through Qt).
#include "player/main_window/online_search.h"

#include <sys/stat.h>

#include <thread>

#include "platform/codepage/codepage.h"
#include "platform/kit/tooltip.h"
#include "platform/net/calls.h"
#include "platform/net/connection_check.h"
#include "platform/net/transport.h"
#include "player/main_window/play_lists.h"
#include "services/defaults/defaults.h"
#include "tests/player/list_input.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/fake_server.h"
#include "tests/support/fast_clock.h"
#include "tests/support/search_service.h"
#include "tests/support/slow_reply.h"

namespace {

using Strings = std::vector<std::string>;
using testsupport::FakeSong;

const std::string kHeader = "音乐播放器列表文件";
const std::string kSearchPath = "/song_search_v2";

// A row as the list shows it: singer, song name, its hash.
struct Row {
    std::string singer;
    std::string song;
    std::string hash;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << codepage::GbkToUtf8(r.singer) << " | " << codepage::GbkToUtf8(r.song) << " | " << r.hash
        << "}";
}

class OnlineSearchTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        server_ = std::make_unique<testsupport::FakeServer>();
        service_ = std::make_unique<testsupport::FakeSearchService>(*server_);
        setenv(defaults::kServiceBaseVariable, server_->BaseUrl().c_str(), 1);
        setenv(defaults::kProbeUrlVariable, server_->Url("/").c_str(), 1);
        play_ = PutSkinPicture("b1.png", 0x00aa00);
        add_ = PutSkinPicture("b2.png", 0x0000aa);
        download_ = PutSkinPicture("b3.png", 0xaa0000);
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        StartPlayer();
    }
    void TearDown() override {
        unsetenv(defaults::kServiceBaseVariable);
        unsetenv(defaults::kProbeUrlVariable);
        SoundPlayerTest::TearDown();
        service_.reset();
        server_.reset();
    }

    kit::MultiColumnList& Results() { return Main().Get<kit::MultiColumnList>("超级列表框_搜索结果"); }
    kit::EditBox& Box() { return Main().Get<kit::EditBox>("编辑框_搜索"); }
    kit::IconList& Songs() { return Main().Get<kit::IconList>("图标列表框_歌曲列表"); }

    void Search(std::u8string_view utf8Keyword) {
        playertest::TypeInto(Box(), utf8Keyword);
        playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索"));
    }
    // The song rows (the count row left out when it is there).
    std::vector<Row> SongRows() {
        std::vector<Row> rows;
        const int count = Results().RowCount() - (G().gSearchHasTrailer ? 1 : 0);
        for (int r = 1; r <= count; ++r) {
            rows.push_back({Results().CellText(r, 1), Results().CellText(r, 3),
                            r <= static_cast<int>(G().gSearchResultHashes.size())
                                ? G().gSearchResultHashes[r - 1]
                                : "?"});
        }
        return rows;
    }
    std::string LastCell(int column) { return Results().CellText(Results().RowCount(), column); }
    static std::vector<Row> RowsOf(const std::vector<FakeSong>& songs) {
        std::vector<Row> rows;
        for (const FakeSong& s : songs) {
            rows.push_back({codepage::Utf8ToGbk(s.singer), codepage::Utf8ToGbk(s.songName), s.hash});
        }
        return rows;
    }
    void ExpectTrailer(int songs, const std::string& prompt) {
        ASSERT_TRUE(G().gSearchHasTrailer);
        EXPECT_EQ(LastCell(1), "搜索到：" + std::to_string(songs) + "首歌曲");
        EXPECT_EQ(LastCell(3), prompt);
        EXPECT_EQ(LastCell(2), "");
        EXPECT_EQ(Results().CellPicture(Results().RowCount(), 4), "");
        EXPECT_EQ(Results().RowCount(), songs + 1);
        ASSERT_EQ(G().gSearchResultHashes.size(), static_cast<size_t>(songs + 1));
        EXPECT_EQ(G().gSearchResultHashes.back(), defaults::kSearchTrailerHash);
    }

    std::unique_ptr<testsupport::FakeServer> server_;
    std::unique_ptr<testsupport::FakeSearchService> service_;
    std::string play_, add_, download_;
};

TEST_F(OnlineSearchTest, TheTypedKeywordGoesOutInTheServicesAddressForm) {
    service_->SetCatalogue(testsupport::NumberedSongs(3));
    struct Case {
        const char8_t* typed;
        const char* keyword;  // as the address carries it
    };
    const Case cases[] = {
        {u8"ab中 ", "%61%62%E4%B8%AD%20"},
        {u8"倫", "%E5%80%AB"},  // a character of GBK beyond GB2312
        {u8"a&b=c#d", "%61%26%62%3D%63%23%64"},
        {u8"   ", "%20%20%20"},
        {u8"😀", "%3F"},  // no GBK form: the box holds "?"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.typed));
        server_->ClearRequests();
        Search(c.typed);
        ASSERT_EQ(server_->RequestCount(), 1u);
        const testsupport::RecordedRequest request = server_->Requests()[0];
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target,
                  std::string("/song_search_v2?&keyword=") + c.keyword + "&pagesize=10&platform=WebFilter");
        EXPECT_EQ(request.version, "HTTP/1.0");
        EXPECT_EQ(SongRows(), RowsOf(testsupport::NumberedSongs(3)));
        ExpectTrailer(3, kFirstPrompt);
    }

    // Enter in the box searches too; any other key does not (a letter only joins the keyword).
    server_->ClearRequests();
    playertest::TypeInto(Box(), u8"周杰伦");
    server_->ClearRequests();
    playertest::PressKey(Box(), Qt::Key_A);
    playertest::PressKey(Box(), Qt::Key_Escape);
    EXPECT_EQ(server_->RequestCount(), 0u);
    playertest::PressKey(Box(), Qt::Key_Return);
    EXPECT_EQ(
        service_->Targets(),
        Strings{"/song_search_v2?&keyword=%E5%91%A8%E6%9D%B0%E4%BC%A6%61&pagesize=10&platform=WebFilter"});
}

TEST_F(OnlineSearchTest, TheAnswerBecomesRowsWithTheirPicturesAndACountRow) {
    testsupport::Reply answer;
    answer.body = Bytes(testsupport::FixturePath("search/answer.json"));
    service_->SetReply(answer);
    Search(u8"晴天");

    // From the fixture, by its entries: 1 and 2 are songs; 3 has no high-quality hash; 4 repeats 1's hash;
    // 6 has no hash field; 5, 7 and 8 keep their escapes, markup and marks as the service wrote them.
    const std::vector<Row> expected = {
        {"周杰伦", "<em>晴天</em>", "5B0E3B0E9B9B1D4B2E7C0B1E4B8F0C11"},
        {"<em>周杰伦</em>、费玉清", "千里之外", "A2C4E6F8A0B2C4D6E8F0A2B4C6D8E0F2"},
        {"Jay Chou", "Rock \\u0026 Roll \\/ Mix", "E5A5E5A5E5A5E5A5E5A5E5A5E5A5E5A5"},
        {"A(B)", "C.D", "A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7A7"},
        {"五月天", "\\\"倔强\\\" Live", "B8B8B8B8B8B8B8B8B8B8B8B8B8B8B8B8"},
    };
    EXPECT_EQ(SongRows(), expected);
    ExpectTrailer(5, kFirstPrompt);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(Results().CellText(r, 2), "");
        EXPECT_EQ(Results().CellPicture(r, 4), play_);
        EXPECT_EQ(Results().CellPicture(r, 5), add_);
        EXPECT_EQ(Results().CellPicture(r, 6), download_);
    }
    EXPECT_EQ(G().gFreshResultImages.Width(), 16);
    EXPECT_EQ(G().gFreshResultImages.Count(), 15);
    EXPECT_EQ(G().gSearchPageSize, "10");

    // The music tab is chosen and the list stands where the effect board was.
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_音乐").Selected());
    EXPECT_FALSE(Main().Get<kit::SuperButton>("超级按钮_音效").Selected());
    EXPECT_TRUE(Results().Visible());
    EXPECT_FALSE(Main().Get<kit::IconList>("图标列表框_音效容器").Visible());
    EXPECT_FALSE(Main().Get<kit::SuperButton>("超级按钮_热门").Visible());
    EXPECT_EQ(Results().Left(), 0);
    EXPECT_EQ(Results().Top(), 0);
    EXPECT_EQ(Results().Width(), 681);
    EXPECT_EQ(Results().Height(), 450);
}

TEST_F(OnlineSearchTest, EachSearchAgainStepAppendsOnlyNewSongsWithTheNextPrompt) {
    const auto catalogue = testsupport::NumberedSongs(120);
    service_->SetCatalogue(catalogue);
    Search(u8"歌");
    ExpectTrailer(10, kFirstPrompt);

    struct Step {
        int songs;
        std::string prompt;
    };
    const Step steps[] = {
        {50, kStrongPrompt},
        {100, "如果你确定你不是为了想看我还能说什么，我可以再为你搜索一次"},
        {120, "你他妈在逗我？你是要找我唱的歌？如果是，我还没发布过专辑呢，不要搜了"},
        {120, "O(∩_∩)O~ 到这份上了，我也不多说什么，我还好，你呢？继续搜？"},
        {120, "我是真的搜不到你要的歌曲了 /(ㄒoㄒ)/~~ 你去别处找找吧..."},
        {120, "妈呀 有个人，他一直戳我一直戳我 我觉得它可能有病啊，我好怕"},
        {120, "能戳我这么多次，我觉得你可能是爱上我了 我在sonaro.example.org等你 "},
        {120, "你玩上瘾了？你还不满足？你当我能黑进国家安全局去搜？ "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.songs);
        playertest::DoubleClickCell(Results(), Results().RowCount(), 1);
        ExpectTrailer(step.songs, step.prompt);
        EXPECT_EQ(SongRows(), RowsOf({catalogue.begin(), catalogue.begin() + step.songs}));
    }
    EXPECT_EQ(service_->PageSizes(), (Strings{"10", "50", "100", "200", "300", "400", "500", "700", "800"}));
    EXPECT_EQ(G().gSearchPageSize, "50");
    EXPECT_EQ(G().gResultImages.Count(), 110 * 3);

    // The ninth step only shows the message, each time, and sends nothing.
    for (int i = 0; i < 2; ++i) {
        playertest::DoubleClickCell(Results(), Results().RowCount(), 3);
    }
    ASSERT_EQ(responder_->messageBoxes.size(), 2u);
    for (const auto& box : responder_->messageBoxes) {
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.text,
                  "检测到你有病，我们已经向精神病院举报了你，并且黑掉了你的电脑\r\n你有一分钟的时间进行撤离 "
                  "1分钟后，我们将对你的电脑实施爆破\r\n祝你平安！ 再见！");
        EXPECT_TRUE(box.buttons.empty());
        EXPECT_EQ(box.timeoutMs, 60000);
    }
    EXPECT_EQ(service_->PageSizes().size(), 9u);
    ExpectTrailer(120, "你玩上瘾了？你还不满足？你当我能黑进国家安全局去搜？ ");

    // A fresh search starts the chain again; the strong-search button takes its first step.
    Search(u8"歌");
    ExpectTrailer(10, kFirstPrompt);
    playertest::ClickButton(Main().Get<kit::Button>("按钮EX1"));
    ExpectTrailer(50, kStrongPrompt);
    EXPECT_EQ(service_->PageSizes().back(), "50");
}

TEST_F(OnlineSearchTest, ThePlayPictureOnTheCountRowTakesOneStepAlsoWhenDoubleClicked) {
    service_->SetCatalogue(testsupport::NumberedSongs(60));
    Search(u8"歌");
    playertest::ClickCell(Results(), Results().RowCount(), 4);
    ExpectTrailer(50, kStrongPrompt);
    playertest::DoubleClickCell(Results(), Results().RowCount(), 4);
    ExpectTrailer(60, "如果你确定你不是为了想看我还能说什么，我可以再为你搜索一次");
    EXPECT_EQ(service_->PageSizes(), (Strings{"10", "50", "100"}));
}

TEST_F(OnlineSearchTest, WithoutAKeywordTheLastSongStaysASong) {
    const auto catalogue = testsupport::NumberedSongs(50);
    service_->SetCatalogue(catalogue);
    Search(u8"");
    EXPECT_EQ(service_->Targets(), Strings{"/song_search_v2?&keyword=&pagesize=10&platform=WebFilter"});
    EXPECT_FALSE(G().gSearchHasTrailer);
    EXPECT_EQ(SongRows(), RowsOf({catalogue.begin(), catalogue.begin() + 10}));

    // The strong search keeps every song row (no count row to take away) and adds the new ones.
    playertest::ClickButton(Main().Get<kit::Button>("按钮EX1"));
    EXPECT_FALSE(G().gSearchHasTrailer);
    EXPECT_EQ(SongRows(), RowsOf(catalogue));

    // The last row is a song: a double-click plays it, so it joins the default list.
    playertest::DoubleClickCell(Results(), 50, 1);
    EXPECT_EQ(G().gDefaultListHashes, Strings{catalogue[49].hash});
    EXPECT_EQ(service_->Targets().size(), 2u);
}

TEST_F(OnlineSearchTest, TheAddPictureAndADoubleClickPutSongsIntoTheDefaultListAndItsFile) {
    const auto songs = testsupport::NumberedSongs(5);
    service_->SetCatalogue(songs);
    Search(u8"歌");
    const std::string name2 = "歌手2 - 歌2";
    const std::string name4 = "歌手4 - 歌4";

    // Into the empty list: added and saved, nothing played; the shown list now holds the song.
    playertest::ClickCell(Results(), 2, 5);
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader + "\r\n" + songs[1].hash + "|" + name2);
    EXPECT_EQ(Songs().ItemCount(), 1);
    EXPECT_EQ(Songs().ElementText(1, 2), name2);
    EXPECT_EQ(G().gChosenDisplayName, name2);

    // Again on the same song: it is there already; the file is not written again.
    struct stat before {};
    stat(files::ToNativePath(kDefaultListFile).c_str(), &before);
    playertest::ClickCell(Results(), 2, 5);
    struct stat after {};
    stat(files::ToNativePath(kDefaultListFile).c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(G().gDefaultListHashes.size(), 1u);

    // The count row is no song: its add picture adds nothing.
    playertest::ClickCell(Results(), Results().RowCount(), 5);
    EXPECT_EQ(G().gDefaultListHashes.size(), 1u);

    // A double-click on a song opens the default list, stops both timers and adds the song at the end.
    Main().Get<kit::Timer>("时钟_播放进度").SetPeriod(1000);
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_下载列表"));
    playertest::DoubleClickCell(Results(), 4, 3);
    EXPECT_EQ(files::ReadFile(kDefaultListFile),
              kHeader + "\r\n" + songs[1].hash + "|" + name2 + "\r\n" + songs[3].hash + "|" + name4);
    EXPECT_TRUE(Main().Get<kit::SuperButton>("超级按钮_播放列表").Selected());
    EXPECT_TRUE(Main().Get<kit::TreeList>("树形列表框_菜单").Expanded(1));
    EXPECT_EQ(Songs().ItemCount(), 2);
    EXPECT_EQ(Songs().ElementText(2, 2), name4);
    // The song then starts (this server serves no play address): its progress timer runs again, and its
    // first tick finds no stream.
    EXPECT_EQ(G().gCurrentSongIndex, 2);
    EXPECT_EQ(Main().Get<kit::Timer>("时钟_播放进度").Period(), 1000);
    EXPECT_EQ(Main().Get<kit::Timer>("时钟_歌词").Period(), 0);
    EXPECT_EQ(G().gChosenResultRow, 4);
    EXPECT_EQ(Results().Selection(), 4);

    // What was added is there at the next start.
    RestartPlayer();
    EXPECT_EQ(G().gDefaultListNames, (Strings{name2, name4}));
}

TEST_F(OnlineSearchTest, TheMenuSearchesForTheRowsSingerOrSongName) {
    service_->SetCatalogue(testsupport::NumberedSongs(3));
    Search(u8"歌");
    responder_->menuAnswers = {"搜索歌手", "搜索歌名"};
    playertest::RightClickCell(Results(), 2, 1);
    ASSERT_EQ(responder_->menus.size(), 1u);
    EXPECT_EQ(responder_->menus[0].menu, "搜索操作");
    EXPECT_EQ(responder_->menus[0].captions, (Strings{"搜索 - 歌手2", "搜索 - 歌2"}));
    EXPECT_EQ(Box().Caption(), "歌手2");
    EXPECT_EQ(service_->Targets().back(),
              "/song_search_v2?&keyword=%E6%AD%8C%E6%89%8B%32&pagesize=10&platform=WebFilter");

    playertest::RightClickCell(Results(), 3, 3);
    EXPECT_EQ(responder_->menus[1].captions, (Strings{"搜索 - 歌手3", "搜索 - 歌3"}));
    EXPECT_EQ(Box().Caption(), "歌3");
    EXPECT_EQ(service_->Targets().back(),
              "/song_search_v2?&keyword=%E6%AD%8C%33&pagesize=10&platform=WebFilter");
    ExpectTrailer(3, kFirstPrompt);
}

TEST_F(OnlineSearchTest, TheMusicTabSearchesForTheDefaultKeywordOnlyWhileTheListIsEmpty) {
    service_->SetCatalogue(testsupport::NumberedSongs(2));
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_音乐"));
    EXPECT_EQ(Box().Caption(), "周杰伦");
    EXPECT_EQ(service_->Targets(),
              Strings{"/song_search_v2?&keyword=%E5%91%A8%E6%9D%B0%E4%BC%A6&pagesize=10&platform=WebFilter"});
    ExpectTrailer(2, kFirstPrompt);
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_音效"));
    EXPECT_FALSE(Results().Visible());
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_音乐"));
    EXPECT_TRUE(Results().Visible());
    EXPECT_EQ(service_->Targets().size(), 1u);
}

TEST_F(OnlineSearchTest, HoverOverThePicturesShowsTheHandAndWhatTheyDo) {
    service_->SetCatalogue(testsupport::NumberedSongs(2));
    Search(u8"歌");
    const std::pair<int, const char*> tips[] = {{4, "播放"}, {5, "添加到列表"}, {6, "下载"}};
    for (const auto& [column, tip] : tips) {
        playertest::HoverCell(Results(), 1, 1);
        EXPECT_EQ(Main().Window().MousePointer(), kit::Pointer::Arrow);
        EXPECT_EQ(kit::TooltipText(), "");
        playertest::HoverCell(Results(), 2, column);
        EXPECT_EQ(Main().Window().MousePointer(), kit::Pointer::Hand);
        EXPECT_EQ(kit::TooltipText(), tip);
    }
}

TEST_F(OnlineSearchTest, WithoutAConnectionNothingIsAsked) {
    service_->SetCatalogue(testsupport::NumberedSongs(2));
    Search(u8"歌");
    // A port nothing listens on.
    setenv(defaults::kProbeUrlVariable, "http://127.0.0.1:1/", 1);
    server_->ClearRequests();
    Search(u8"别的");
    EXPECT_EQ(server_->RequestCount(), 0u);
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].text, "网络未连接，无法进行搜索");
    EXPECT_EQ(responder_->messageBoxes[0].title, "");
    EXPECT_EQ(responder_->messageBoxes[0].timeoutMs, 0);
    ExpectTrailer(2, kFirstPrompt);
    EXPECT_TRUE(Results().Visible());
}

TEST_F(OnlineSearchTest, BadAnswersEndInTheirOwnResultAndLeaveTheListFileAlone) {
    PutFile(kDefaultListFile, kHeader + "\r\nKEEP|留 - 下");
    RestartPlayer();
    const auto five = testsupport::NumberedSongs(5);
    const std::string fiveJson = testsupport::SearchAnswerJson(five);
    auto reply = [](int status, std::string body) {
        testsupport::Reply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    };
    testsupport::Reply cut = reply(200, fiveJson);
    // Cut inside the third entry's hash: two whole songs arrived.
    cut.cutAfter = fiveJson.find(five[2].hash) + 10;
    std::string noFileName = testsupport::SearchAnswerJson({five[0]});
    noFileName.replace(noFileName.find("\"FileName\""), 10, "\"Name\"");
    struct Case {
        const char* name;
        testsupport::Reply reply;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"empty answer", reply(200, ""), {}},
        {"not JSON", reply(200, "<html><body>SongName and nothing else</body></html>"), {}},
        {"404 page", reply(404, "<html>404 Not Found</html>"), {}},
        {"cut short", cut, RowsOf({five[0], five[1]})},
        // No "FileName": the singer is empty, so the song name is what follows the first " - " (which the
        // renamed field still holds).
        {"entry without its file name", reply(200, noFileName), {{"", "歌1", five[0].hash}}},
        {"hash with a separator", reply(200, testsupport::SearchAnswerJson({{"a", "b", "AB|CD"}, five[3]})),
         RowsOf({five[3]})},
        {"zero bytes", reply(200, std::string("\0\0SongName", 10) + fiveJson), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service_->SetReply(c.reply);
        Search(u8"歌");
        EXPECT_EQ(SongRows(), c.rows);
        ExpectTrailer(static_cast<int>(c.rows.size()), kFirstPrompt);
        // The appending step after a bad answer puts the count row back.
        playertest::DoubleClickCell(Results(), Results().RowCount(), 1);
        ExpectTrailer(static_cast<int>(c.rows.size()), kStrongPrompt);
    }

    // Ten thousand songs in one answer: the page of ten that was asked for.
    const auto many = testsupport::NumberedSongs(10000);
    service_->SetReply(reply(200, testsupport::SearchAnswerJson(many)));
    Search(u8"歌");
    EXPECT_EQ(SongRows(), RowsOf({many.begin(), many.begin() + 10}));
    ExpectTrailer(10, kFirstPrompt);
    EXPECT_EQ(files::ReadFile(kDefaultListFile), kHeader + "\r\nKEEP|留 - 下");
}

TEST_F(OnlineSearchTest, AnEntryWithANameLongerThanAnyRealNameGivesNoRow) {
    const std::string atLimit(kMaxNameBytes, 'a');
    const std::string over(kMaxNameBytes + 1, 'b');
    // Names of one repeated character as long as the entry around them: the kind that made a search by a
    // pattern of the name run for minutes.
    const std::string huge(64 * 1024, 'c');
    const FakeSong after = testsupport::NumberedSongs(1)[0];
    struct Case {
        const char* name;
        FakeSong song;
        bool shown;
    };
    const Case cases[] = {
        {"singer at the limit", {atLimit, "歌", "0000000000000000000000000000000A"}, true},
        {"song name at the limit", {"歌手", atLimit, "0000000000000000000000000000000B"}, true},
        {"singer one byte over", {over, "歌", "0000000000000000000000000000000C"}, false},
        {"song name one byte over", {"歌手", over, "0000000000000000000000000000000D"}, false},
        {"long singer and song name", {huge, huge, "0000000000000000000000000000000E"}, false},
        {"long song name of the singer's letters", {"cc", huge, "0000000000000000000000000000000F"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Reply answer;
        answer.body = testsupport::SearchAnswerJson({c.song, after});
        service_->SetReply(answer);
        Search(u8"歌");
        EXPECT_EQ(SongRows(), c.shown ? RowsOf({c.song, after}) : RowsOf({after}));
        ExpectTrailer(c.shown ? 2 : 1, kFirstPrompt);
    }
}

TEST_F(OnlineSearchTest, AnAnswerGivesNoMoreSongsThanThePageAskedForAndItsRowsShareTheirPictures) {
    // The service answers every page with three thousand songs.
    const auto many = testsupport::NumberedSongs(3000);
    testsupport::Reply answer;
    answer.body = testsupport::SearchAnswerJson(many);
    service_->SetReply(answer);
    auto firstSongs = [&](int n) { return RowsOf({many.begin(), many.begin() + n}); };

    Search(u8"歌");
    EXPECT_EQ(SongRows(), firstSongs(10));
    ExpectTrailer(10, kFirstPrompt);
    // One copy of each picture for all the rows of a filling, in the group and in the cells.
    for (int column = 4; column <= 6; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(&Results().CellPicture(1, column), &Results().CellPicture(10, column));
        EXPECT_EQ(&Results().CellPicture(1, column), &G().gFreshResultImages.Picture(column - 3));
        EXPECT_EQ(&G().gFreshResultImages.Picture(column - 3),
                  &G().gFreshResultImages.Picture(column - 3 + 27));
    }
    EXPECT_EQ(Results().CellPicture(10, 4), play_);
    EXPECT_EQ(Results().CellPicture(10, 5), add_);
    EXPECT_EQ(Results().CellPicture(10, 6), download_);
    EXPECT_EQ(G().gFreshResultImages.Count(), 30);

    const int resultImagesBefore = G().gResultImages.Count();
    playertest::ClickButton(Main().Get<kit::Button>("按钮EX1"));
    EXPECT_EQ(SongRows(), firstSongs(50));
    ExpectTrailer(50, kStrongPrompt);
    EXPECT_EQ(&Results().CellPicture(11, 6), &Results().CellPicture(50, 6));
    EXPECT_EQ(&Results().CellPicture(50, 6), &G().gResultImages.Picture(G().gResultImages.Count()));
    EXPECT_EQ(Results().CellPicture(50, 6), download_);
    EXPECT_EQ(G().gResultImages.Count(), resultImagesBefore + 40 * 3);

    for (int page : {100, 200, 300, 400, 500, 700, 800}) {
        SCOPED_TRACE(page);
        playertest::DoubleClickCell(Results(), Results().RowCount(), 1);
        EXPECT_EQ(SongRows(), firstSongs(page));
        EXPECT_EQ(G().gSearchResultHashes.size(), static_cast<std::size_t>(page + 1));
    }
    EXPECT_EQ(service_->PageSizes(), (Strings{"10", "50", "100", "200", "300", "400", "500", "700", "800"}));
}

// An answer that keeps coming, never so slowly that the read's idle time-out (30 s) ends it, and would come
// whole only 40 s after its first piece, twice the window's limit. Its pauses (2 s) and that time-out lie far
// apart, but the window thread has only the room below the upper bound to see the limit run out: on a
// network clock five times as fast as the real one, the 8 s of it are 1.6 s of real time.
constexpr int kTrickleClockSpeed = 5;

TEST_F(OnlineSearchTest, AnAnswerThatTricklesHoldsTheWindowNoLongerThanItsLimit) {
    const auto songs = testsupport::NumberedSongs(10);
    service_->SetReply(testsupport::Slowly({.body = testsupport::SearchAnswerJson(songs)},
                                           2 * net::kWindowReadLimitMs, kTrickleClockSpeed));
    net::SetTimeoutLimit(0);
    playertest::TypeInto(Box(), u8"歌");
    server_->ClearRequests();
    // The transport's one start (the HTTP library's loading) is no wait for the service.
    ASSERT_TRUE(net::TransportAvailable());

    testsupport::FastNetClock clock(kTrickleClockSpeed);
    playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索"));
    // The waits ended where the window's limit ran out.
    const long long held = clock.WaitsEnded();
    EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
    EXPECT_LE(held, net::kWindowReadLimitMs + 8000);
    // The one request went out and was cut off there: the first songs, which came seconds before the limit,
    // are shown, the last ones are not, and the window goes on with the count row.
    EXPECT_EQ(service_->PageSizes(), Strings{"10"});
    EXPECT_EQ(server_->RequestCount(), 1u);
    const std::vector<Row> rows = SongRows();
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LT(rows.size(), songs.size());
    EXPECT_EQ(rows, RowsOf({songs.begin(), songs.begin() + static_cast<std::ptrdiff_t>(rows.size())}));
    ExpectTrailer(static_cast<int>(rows.size()), kFirstPrompt);
    EXPECT_TRUE(Results().Visible());
}

// A search holds two waits, the probe and the answer, and what the budget changes is no more than the probe's
// time (its own limit is 10 s): the bounds below lie seconds apart on the network's clock, which runs only
// twice as fast as the real one here, so they lie seconds of real time apart too.
constexpr int kSearchClockSpeed = 2;

// The probe's name lookup answers after 6.5 s on that clock, with the service's address.
int gServicePort = 0;
int SlowLookup(const char*, const char*, const addrinfo* hints, addrinfo** result) {
    std::this_thread::sleep_for(std::chrono::milliseconds(testsupport::RealMs(6500, kSearchClockSpeed)));
    return getaddrinfo("127.0.0.1", std::to_string(gServicePort).c_str(), hints, result);
}

TEST_F(OnlineSearchTest, TheProbeAndTheAnswerOfASearchShareTheWindowsLimit) {
    // A probe that connects after 6.5 s and an answer that comes whole in 19 s: each inside its own limit,
    // together over the window's. The answer's first songs come at once.
    gServicePort = server_->Port();
    net::SetNameLookup(SlowLookup);
    setenv(defaults::kProbeUrlVariable, "http://probe.example/", 1);
    service_->SetReply(testsupport::Slowly(
        {.body = testsupport::SearchAnswerJson(testsupport::NumberedSongs(10))}, 19000, kSearchClockSpeed));
    net::SetTimeoutLimit(0);
    const std::function<void()> searches[] = {
        [&] { playertest::ClickButton(Main().Get<kit::SuperButton>("超级按钮_搜索")); },
        [&] { playertest::PressKey(Box(), Qt::Key_Return); },
    };
    for (const auto& search : searches) {
        playertest::TypeInto(Box(), u8"歌");
        server_->ClearRequests();
        testsupport::FastNetClock clock(kSearchClockSpeed);
        search();
        // The waits ended where the window's limit ran out: 20 s, where the probe and the whole answer take
        // 25.5 s.
        const long long held = clock.WaitsEnded();
        EXPECT_GE(held, net::kWindowReadLimitMs - 1000);
        EXPECT_LE(held, net::kWindowReadLimitMs + 3000);
        // The probe passed and the request went out; the answer was cut off where the limit ran out, and its
        // entries that had come whole are shown, as after a read that timed out by itself.
        EXPECT_EQ(service_->PageSizes(), Strings{"10"});
        EXPECT_GT(SongRows().size(), 0u);
        EXPECT_LT(SongRows().size(), 10u);
        ExpectTrailer(static_cast<int>(SongRows().size()), kFirstPrompt);
        EXPECT_TRUE(Results().Visible());
    }
    net::SetNameLookup(nullptr);
}

}  // namespace

// The add picture works on the default list also while the favourites are the open list: a song already in
// the default list plays from there (not the favourite at the same place), and a new song is not shown among
// the favourites.
TEST_F(OnlineSearchTest, TheAddPictureUsesTheDefaultListWhileTheFavouritesAreOpen) {
    const auto songs = testsupport::NumberedSongs(3);
    service_->SetCatalogue(songs);
    Search(u8"歌");
    playertest::ClickCell(Results(), 1, 5);
    playertest::ClickCell(Results(), 2, 5);
    ASSERT_EQ(G().gDefaultListHashes, (Strings{songs[0].hash, songs[1].hash}));
    G().gFavouriteHashes = {"F1", "F2"};
    G().gFavouriteNames = {"收藏1", "收藏2"};

    kit::TreeList& tree = Main().Get<kit::TreeList>("树形列表框_菜单");
    playertest::ClickNode(tree, 3);
    ASSERT_TRUE(tree.Expanded(3));
    ASSERT_FALSE(tree.Expanded(1));

    playertest::ClickCell(Results(), 2, 5);
    EXPECT_EQ(G().gCurrentSongHash, songs[1].hash);
    EXPECT_TRUE(tree.Expanded(1));

    playertest::ClickCell(Results(), 3, 5);
    EXPECT_EQ(G().gDefaultListHashes.size(), 3u);
    EXPECT_EQ(G().gFavouriteHashes, (Strings{"F1", "F2"}));
    for (int item = 1; item <= Songs().ItemCount(); ++item) {
        EXPECT_NE(Songs().ElementText(item, 2), "收藏1");
    }
    EXPECT_EQ(Songs().ItemCount(), 3);
}
