// The music-service client against the fake service on 127.0.0.1: play addresses, the lyrics file in the
// lyrics folder of a temporary program folder, and the artist picture, with the answers the service gives
// and the bad ones it may give.
#include "services/music/music_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <random>

#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/net/transport.h"
#include "services/config/configuration.h"
#include "tests/support/fake_music_service.h"
#include "tests/support/gbk_walk.h"
#include "tests/support/png_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Reply;
using testsupport::ServiceSong;

constexpr const char* kConfig = "\\configuration file\\To configure\\Sonaro配置.ini";
constexpr const char* kLyricsFolder = "\\Sound\\音乐\\tmp\\歌词\\";

class MusicClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        net::SetTimeoutLimit(2000);
        files::SetProgramFolder(folder_.Path());
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        std::filesystem::create_directories(files::ToNativePath(kLyricsFolder));
        setenv("SONARO_SERVICE_BASE", server_.BaseUrl().c_str(), 1);
        song_.hash = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
        song_.singer = "歌手";
        song_.name = "歌名";
        song_.lyrics = "[00:00.50]你好\r\n[00:02.00]It's me\r\n";
        song_.audio = "ID3 not really audio";
        song_.picture = testsupport::PngBytes(4, 4, 0x336699);
        service_.AddSong(song_);

        MusicHost host;
        host.currentIndex = [this] { return index_; };
        host.currentName = [this] { return name_; };
        host.playingHash = [this] { return hash_; };
        host.openListHashes = [this]() -> const std::vector<std::string>* {
            return open_ ? &list_ : nullptr;
        };
        host.setLyricsTimerPeriod = [this](int ms) { timer_ = ms; };
        host.setArtistPicture = [this](std::string bytes) {
            picture_ = std::move(bytes);
            ++pictureSets_;
        };
        host.desktopLyricsCreated = [this] { return desktopCreated_; };
        host.setDesktopLyricsText = [this](const std::string& text) { desktopText_ = text; };
        host.configFile = kConfig;
        host.lyricsFolder = [this]() -> std::string& { return lyricsFolder_; };
        host.lyricsFileText = [this]() -> std::string& { return fileText_; };
        host.lyricsFileLines = [this]() -> std::vector<std::string>& { return fileLines_; };
        host.songDataFields = [this]() -> std::vector<std::string>& { return fields_; };
        SetMusicHost(std::move(host));
    }
    void TearDown() override {
        SetMusicHost({});
        unsetenv("SONARO_SERVICE_BASE");
        files::SetProgramFolder({});
        net::SetTimeoutLimit(0);
    }

    // The current entry: entry `index` of the open list, as the player resolved it.
    void PlayEntry(int index, const std::string& name, const std::string& hash) {
        index_ = index;
        name_ = name;
        hash_ = hash;
    }
    std::string LyricsFile(const std::string& name) { return files::ReadFile(kLyricsFolder + name + ".lrc"); }
    bool LyricsFileExists(const std::string& name) {
        return files::FileExists(kLyricsFolder + name + ".lrc");
    }

    testsupport::TempFolder folder_;
    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
    ServiceSong song_;

    int index_ = 0;
    std::string name_, hash_;
    std::vector<std::string> list_;
    bool open_ = true;
    int timer_ = -1;
    std::string picture_ = "unset";
    int pictureSets_ = 0;
    bool desktopCreated_ = false;
    std::string desktopText_;
    std::string lyricsFolder_, fileText_;
    std::vector<std::string> fileLines_;
    std::vector<std::string> fields_ = std::vector<std::string>(10);
};

TEST_F(MusicClientTest, PlayAddressComesFromTheSongInfoWithPlainSlashes) {
    EXPECT_EQ(FetchSongPlayUrl(song_.hash), service_.AudioUrl(song_.hash));
    ASSERT_EQ(service_.Hits("/app/i/getSongInfo.php"), 1u);
    const auto request = server_.Requests().back();
    EXPECT_EQ(request.target, "/app/i/getSongInfo.php?hash=" + song_.hash + "&cmd=playInfo");
    EXPECT_EQ(request.version, "HTTP/1.1");

    EXPECT_EQ(FetchSongPlayUrl("FFFF0000FFFF0000FFFF0000FFFF0000"), "");  // unknown to the service
}

TEST_F(MusicClientTest, PlayAddressFromOddAnswersIsAWebAddressOrNothing) {
    const std::string audio = service_.AudioUrl(song_.hash);
    std::string encoded;  // the whole address percent-encoded, as some answers carry it
    for (char c : audio)
        encoded += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "%" + [&] {
            char b[4];
            std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(c));
            return std::string(b);
        }();
    const struct {
        Reply reply;
        std::string expected;
    } cases[] = {
        {{200, "{\"status\":1,\"url\":\"" + encoded + "\",\"bitRate\":128}"}, audio},
        {{200, "{\"status\":1,\"bitRate\":128}"}, ""},  // no address
        {{200, "{\"status\":1,\"url\":\"\"}"}, ""},
        {{200, "{\"url\":\"ftp:\\/\\/127.0.0.1\\/a.mp3\"}"}, ""},  // not a web address
        {{200, "{\"url\":\"file:\\/\\/\\/etc\\/passwd\"}"}, ""},
        {{200, "{\"url\":\"http:\\/\\/127.0.0.1\\/a%0D%0AHost: x.mp3\"}"}, ""},  // an encoded line break
        {{404, "<html>not here</html>"}, ""},
    };
    for (const auto& c : cases) {
        service_.SetRawAnswer("info", song_.hash, c.reply);
        EXPECT_EQ(FetchSongPlayUrl(song_.hash), c.expected) << c.reply.body;
    }
}

// The answer writes its slashes as "\/"; only a backslash that is a character of its own goes, never the
// second byte of a character such as 乗 (81 5C).
TEST_F(MusicClientTest, PlayAddressLosesOnlyTheBackslashesThatStandAlone) {
    const auto answer = [](const std::string& gbkPath) {
        return Reply{200, "{\"status\":1,\"url\":\"http:\\/\\/127.0.0.1\\/" + codepage::GbkToUtf8(gbkPath) +
                              ".mp3\",\"bitRate\":128}"};
    };
    service_.SetRawAnswer("info", song_.hash, answer("乗"));
    EXPECT_EQ(FetchSongPlayUrl(song_.hash), "http://127.0.0.1/乗.mp3");

    // Paths drawn at random from characters with and without a second byte "\", against the characters
    // written out plainly.
    const std::vector<std::string> pieces = {"a", "\\", "/", "乗", "\xD6\x5C", "亅", "中", "\x80"};
    for (const std::string& piece : pieces)
        ASSERT_EQ(codepage::Utf8ToGbk(codepage::GbkToUtf8(piece)), piece)
            << "a character the answer can carry";
    std::mt19937 random(4417);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), length(1, 10);
    for (int round = 0; round < 150; ++round) {
        std::string path;
        for (std::size_t n = length(random); n > 0; --n)
            path += pieces[pick(random)];
        std::string want;
        for (const std::string& character : testsupport::Characters(path))
            if (character != "\\")
                want += character;
        service_.SetRawAnswer("info", song_.hash, answer(path));
        ASSERT_EQ(FetchSongPlayUrl(song_.hash), "http://127.0.0.1/" + want + ".mp3")
            << ::testing::PrintToString(path);
    }
}

TEST_F(MusicClientTest, HashesArePercentEncodedInEveryAddress) {
    const std::string hostile = "AB&cmd=other#x y\r\nX-Injected: 1";
    FetchSongPlayUrl(hostile);
    PlayEntry(1, "a", hostile);
    LoadLyrics();
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target,
              "/app/i/getSongInfo.php?hash=AB%26cmd%3Dother%23x%20y%0D%0AX-Injected%3A%201&cmd=playInfo");
    EXPECT_EQ(requests[1].target,
              "/yy/index.php?r=play/getdata&hash=AB%26cmd%3Dother%23x%20y%0D%0AX-Injected%3A%201");
    for (const auto& r : requests) {
        EXPECT_FALSE(r.HasHeader("X-Injected"));
        EXPECT_EQ(testsupport::QueryValue(r.target, "hash"), hostile);
    }
}

TEST_F(MusicClientTest, LyricsAreWrittenFromTheSongDataAndReadBack) {
    list_ = {"OTHER", song_.hash};
    PlayEntry(2, "歌手 - 歌名", song_.hash);
    desktopCreated_ = true;
    LoadLyrics();

    EXPECT_EQ(timer_, 1000);
    // The cache folder is stored as a full path, as the settings window stores it.
    EXPECT_EQ(ReadConfiguration(kConfig, "缓存目录", "当前使用目录"),
              codepage::Utf8ToGbk(folder_.Path().string()) + "/Sound/音乐/tmp");
    EXPECT_EQ(lyricsFolder_, kLyricsFolder);
    EXPECT_EQ(service_.HashesRequested("/yy/index.php"), std::vector<std::string>{song_.hash});
    EXPECT_EQ(server_.Requests().back().version, "HTTP/1.0");
    const std::string expected = "[00:00.50]你好\r\n[00:02.00]It's me\r\n";
    EXPECT_EQ(LyricsFile("歌手 - 歌名"), expected);
    EXPECT_EQ(fileText_, expected);
    EXPECT_EQ(fileLines_, (std::vector<std::string>{"[00:00.50]你好", "[00:02.00]It's me"}));
    EXPECT_EQ(fields_[5], expected);
    EXPECT_EQ(desktopText_, "歌手 - 歌名");
}

// The lyrics go into the program's own lyrics folder also when the program folder's path has characters
// without a GBK form, which the stored full path cannot hold.
TEST_F(MusicClientTest, LyricsLandInTheLyricsFolderOfAProgramFolderGbkCannotSpell) {
    const std::filesystem::path program = folder_.Path() / u8"Jörg 🎵";
    files::SetProgramFolder(program);
    std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
    std::filesystem::create_directories(files::ToNativePath(kLyricsFolder));
    PlayEntry(1, "歌手 - 歌名", song_.hash);
    LoadLyrics();
    EXPECT_EQ(lyricsFolder_, kLyricsFolder);
    EXPECT_EQ(LyricsFile("歌手 - 歌名"), song_.lyrics);
    EXPECT_TRUE(
        std::filesystem::exists(program / "Sound" / u8"音乐" / "tmp" / u8"歌词" / u8"歌手 - 歌名.lrc"));
    EXPECT_EQ(fileLines_, (std::vector<std::string>{"[00:00.50]你好", "[00:02.00]It's me"}));
}

TEST_F(MusicClientTest, WithoutAHashNoRequestGoesOutAndTheFileIsEmptied) {
    // No hash resolved and no list open: nothing to ask for.
    open_ = false;
    PlayEntry(1, "歌手 - 歌名", "");
    files::WriteFile(std::string(kLyricsFolder) + "歌手 - 歌名.lrc", "old");
    LoadLyrics();
    EXPECT_EQ(server_.RequestCount(), 0u);
    EXPECT_TRUE(LyricsFileExists("歌手 - 歌名"));
    EXPECT_EQ(LyricsFile("歌手 - 歌名"), "");
    EXPECT_TRUE(fileLines_.empty());

    // An index outside the open list asks for nothing either.
    open_ = true;
    list_ = {song_.hash};
    PlayEntry(2, "x", "");
    EXPECT_EQ(FetchSongData(list_), "");
    LoadLyrics();
    EXPECT_EQ(server_.RequestCount(), 0u);

    // Before the player resolves a hash, entry gCurrentSongIndex of the open list is used.
    PlayEntry(1, "x", "");
    LoadLyrics();
    EXPECT_EQ(service_.HashesRequested("/yy/index.php"), std::vector<std::string>{song_.hash});
}

TEST_F(MusicClientTest, AFailedReadKeepsTheCachedLyrics) {
    PlayEntry(1, "歌手 - 歌名", song_.hash);
    LoadLyrics();
    const std::string good = LyricsFile("歌手 - 歌名");
    ASSERT_FALSE(good.empty());

    Reply cut;
    cut.body = service_.SongDataJson(song_);
    cut.cutAfter = 40;
    const Reply failures[] = {{404, "<html>gone</html>"}, {500, ""}, cut};
    for (const Reply& failure : failures) {
        fileLines_ = {"kept"};
        service_.SetRawAnswer("data", song_.hash, failure);
        LoadLyrics();
        EXPECT_EQ(LyricsFile("歌手 - 歌名"), good) << failure.status;
        // The cached file is read first, so the lines are the good ones.
        EXPECT_EQ(fileLines_, (std::vector<std::string>{"[00:00.50]你好", "[00:02.00]It's me"}));
    }

    // A service that is not there at all: the same.
    setenv("SONARO_SERVICE_BASE", "http://127.0.0.1:1", 1);
    LoadLyrics();
    EXPECT_EQ(LyricsFile("歌手 - 歌名"), good);

    // An answer that arrived whole but holds no lyrics empties the file, as the service says there are none.
    setenv("SONARO_SERVICE_BASE", server_.BaseUrl().c_str(), 1);
    service_.SetRawAnswer("data", song_.hash, {200, "{\"status\":0,\"err_code\":20010,\"data\":[]}"});
    LoadLyrics();
    EXPECT_EQ(LyricsFile("歌手 - 歌名"), "");
}

TEST_F(MusicClientTest, BrokenEscapesGiveTheFallbackText) {
    // A raw line feed inside the answer: the script step cannot read it, the fallback resolves only the
    // "\u" escapes, so the file holds one line with the escapes written out.
    service_.SetRawAnswer(
        "data", song_.hash,
        {200, "{\"img\":\"\",\"x\":\"\n\",\"lyrics\":\"[00:01.00]\\u4f60\\r\\n[00:02.00]b\",\"z\":\"\"}"});
    PlayEntry(1, "n", song_.hash);
    LoadLyrics();
    EXPECT_EQ(LyricsFile("n"), "[00:01.00]你\\r\\n[00:02.00]b");
    EXPECT_EQ(fileLines_.size(), 1u);
}

TEST_F(MusicClientTest, ANameThatIsNoFileNameReadsAndWritesNothing) {
    PlayEntry(1, "歌手 - 歌名", song_.hash);
    LoadLyrics();
    const auto lines = fileLines_;
    ASSERT_EQ(lines.size(), 2u);
    files::WriteFile("\\Sound\\音乐\\tmp\\victim.lrc", "precious");
    const std::string names[] = {"..\\victim", "../victim", "a/b",         "a\\b",        "..",       ".",
                                 "",           "a\tb",      "\x81/victim", "\x80/victim", "\x81\x7F", "\x81"};
    for (const std::string& name : names) {
        PlayEntry(1, name, song_.hash);
        LoadLyrics();
        EXPECT_EQ(fileLines_, lines) << name;
    }
    EXPECT_EQ(files::ReadFile("\\Sound\\音乐\\tmp\\victim.lrc"), "precious");
    // Only the first song's file is in the folder.
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(files::ToNativePath(kLyricsFolder)))
        inFolder.push_back(entry.path().filename().string());
    EXPECT_EQ(inFolder.size(), 1u);

    // A GBK name whose second byte is "\" or "|" is one name (乗 is 81 5C, 亅 is 81 7C), and so is a name
    // with the characters the desktop allows in file names.
    for (const std::string name : {"乗亅", "歌手 - What?", "a:b", "a|b", "a\"b\"", "a*b", "<a>"}) {
        PlayEntry(1, name, song_.hash);
        LoadLyrics();
        EXPECT_EQ(LyricsFile(name), song_.lyrics) << name;
    }
}

// One rule for every file named by a display name (lyrics, downloads, the downloaded mark); the songs'
// tests hold more of its cases.
TEST(OneFileNameTest, RefusesOnlyWhatCannotBeOneFileName) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        // Characters other desktops refuse in file names are fine here.
        {"What?", true},
        {"a:b*c\"d<e>f|g", true},
        {"...", true},
        // Second bytes 7C and 5C belong to their character; bytes that start no character stand alone.
        {"東京 - 亅", true},
        {"\x81\\etc", true},
        {std::string("a\x80") + "b\xFF", true},
        // 乗 (81 5C) is one character after the euro sign or FF, as the path layer reads it.
        {"Price\x80乗Tag", true},
        {"Price\xFF乗Tag", true},
        {"\x80\\etc", false},
        // Control bytes; a lead byte without a valid second byte, which would hide a "/".
        {"a\tb", false},
        {"a\x7F", false},
        {"\x81/etc", false},
        {"\x80/etc", false},
        {"\x81\x7F", false},
        {"\x81\x20x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOneFileName(c.name), c.ok) << c.name;
    }
}

// What the safe-name rule makes of any bytes is one file name by the rule above; a name that is one already
// (whole characters, no separator or control byte, not only dots) comes back unchanged.
TEST(OneFileNameTest, ASafeNameIsOneFileNameWhateverItWasMadeOf) {
    std::mt19937 random(90210);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    for (int round = 0; round < 50000; ++round) {
        std::string name(length(random), '\0');
        for (char& c : name)
            c = static_cast<char>(byte(random));
        if (round % 2 == 0)  // half of them from the bytes that decide a walk
            name =
                testsupport::RandomText(random, 24, std::string(testsupport::kWalkBytes) + '\0' + "\t\x7F");
        const std::string safe = files::SafeFileName(name);
        ASSERT_TRUE(IsOneFileName(safe))
            << ::testing::PrintToString(name) << " gave " << ::testing::PrintToString(safe);
        if (IsOneFileName(name) && name.find_first_not_of('.') != std::string::npos) {
            ASSERT_EQ(safe, name) << ::testing::PrintToString(name);
        }
    }
}

// A name the rule takes can be written as lyrics and as a download, through the temporary file beside it;
// names too long for that are refused, by the bytes of their name on disk (a GBK character is three there).
TEST_F(MusicClientTest, ANameTheRuleTakesCanBeWrittenWithItsTemporaryFile) {
    const std::string folder = "\\Sound\\音乐\\歌曲\\";
    std::filesystem::create_directories(files::ToNativePath(folder));
    const auto repeat = [](const std::string& piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    std::vector<std::string> names;
    for (std::size_t length = 180; length <= 256; ++length) {
        names.push_back(repeat("a", length));
    }
    for (std::size_t count = 60; count <= 86; ++count) {
        names.push_back(repeat("歌", count));  // 2 bytes here, 3 on disk
    }
    std::size_t longestTaken = 0;
    for (const std::string& name : names) {
        if (!IsOneFileName(name)) {
            continue;
        }
        longestTaken = std::max(longestTaken, name.size());
        for (const char* extension : {".lrc", ".mp3", ".wma", ".wmv"}) {
            EXPECT_TRUE(files::WriteFile(folder + name + extension, "x")) << name.size() << extension;
        }
    }
    // The rule keeps what fits: long names are taken, not only short ones.
    EXPECT_GE(longestTaken, 200u);
    EXPECT_TRUE(IsOneFileName(repeat("歌", 66)));
    EXPECT_FALSE(IsOneFileName(repeat("a", 252)));
    EXPECT_FALSE(IsOneFileName(repeat("歌", 84)));
}

TEST_F(MusicClientTest, ArtistPictureByWhatTheSongDataNames) {
    std::filesystem::create_directories(
        files::ToNativePath("\\configuration file\\Program skin\\ico\\Sonaro"));
    const std::string logo = testsupport::PngBytes(8, 8, 0xff8800);
    files::WriteFile(kFallbackArtistPicture, logo);

    // Its own picture.
    PlayEntry(1, "a", song_.hash);
    ShowArtistPicture();
    EXPECT_EQ(picture_, song_.picture);
    EXPECT_EQ(fields_[0], service_.PictureUrl(song_.hash));
    EXPECT_EQ(service_.Hits("/pic/" + song_.hash + ".png"), 1u);

    // The service's default picture: the box keeps what it shows, and it is never fetched.
    ServiceSong plain = song_;
    plain.hash = "DEFAULTPICTURE";
    plain.picture.clear();
    plain.defaultPicture = true;
    service_.AddSong(plain);
    PlayEntry(1, "b", plain.hash);
    const int sets = pictureSets_;
    ShowArtistPicture();
    EXPECT_EQ(pictureSets_, sets);
    EXPECT_EQ(picture_, song_.picture);
    EXPECT_EQ(service_.Hits("/commendpic/20160923/20160923162707215688.png"), 0u);

    // No picture named, or no song data at all: the logo.
    plain.hash = "NOPICTURE";
    plain.defaultPicture = false;
    service_.AddSong(plain);
    PlayEntry(1, "c", plain.hash);
    ShowArtistPicture();
    EXPECT_EQ(picture_, logo);
    open_ = false;
    PlayEntry(1, "d", "");
    picture_.clear();
    ShowArtistPicture();
    EXPECT_EQ(picture_, logo);
}

TEST_F(MusicClientTest, ABadPictureAddressOrAnswerGivesNoPicture) {
    const std::string big(kMaxArtistPictureBytes + 1, 'x');
    Reply tooBig;
    tooBig.body = big;
    server_.Route("/pic/big.png", tooBig);
    server_.Route("/pic/html.png", Reply{200, "<html>not a picture</html>", "text/html"});
    const struct {
        std::string img;
        std::string expected;
    } cases[] = {
        {server_.Url("/pic/missing.png"), ""},  // 404
        {server_.Url("/pic/big.png"), ""},      // over the size cap
        {"file:///etc/passwd", ""},             // not a web address: not read
        {"ftp://127.0.0.1/x.png", ""},
        {server_.Url("/pic/html.png"), "<html>not a picture</html>"},  // the box makes nothing of it
    };
    for (const auto& c : cases) {
        std::string json = "{\"data\":{\"img\":\"" + testsupport::FakeMusicService::JsonEscape(c.img) +
                           "\",\"lyrics\":\"\",\"song_name\":\"s\"}}";
        service_.SetRawAnswer("data", song_.hash, {200, json});
        PlayEntry(1, "a", song_.hash);
        picture_ = "unset";
        ShowArtistPicture();
        EXPECT_EQ(picture_, c.expected) << c.img;
    }
}

}  // namespace
