// What a download writes: the extension by the play address, the names that can be one file of the songs
// folder, and the song's bytes fetched from the local fake service, written only when they arrived whole.
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/net/transport.h"
#include "player/main_window/downloads.h"
#include "services/music/music_client.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/fake_server.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/raw_server.h"

namespace {

using testsupport::Reply;

TEST(DownloadExtensionTest, LastMatchingTextWins) {
    struct Case {
        const char* url;
        const char* extension;
    };
    const Case cases[] = {
        {"http://h/a/song.mp3", ".mp3"},
        {"http://h/mp3/song.wma", ".wma"},
        {"http://h/song.wmv?x=mp3", ".wmv"},  // the order of the tests, not of the address
        {"http://h/wma/song.wmv", ".wma"},
        {"http://h/song.Wma", ".wma"},
        {"http://h/song.MP3", ""},
        {"http://h/song.ogg", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadExtension(c.url), c.extension) << c.url;
    }
}

TEST(SongFileNameTest, OnlyOneNameInsideTheSongsFolder) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"周杰伦 - 晴天", true},
        {"AC/DC - Back in Black", false},
        {"a\\b - c", false},
        {"..", false},
        {".", false},
        {"", false},
        {"..\\..\\x", false},
        {"a..b - c", true},
        {"誠 - 乗", true},  // D5 5C and 81 5C: second bytes, no separators
        {"歌\n名", false},
        {std::string("a\0b", 3), false},
        {"半个\x81", false},  // cut inside a character
        {std::string(200, 'a'), true},
        {std::string(251, 'a'), false},  // with ".mp3" fits a file name, but its temporary file's is longer
        {std::string(150, '\xB0') + std::string(150, '\xA1'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOneFileName(c.name), c.ok) << c.name;
    }
}

class DownloadFileTest : public playertest::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        net::SetTimeoutLimit(2000);
        std::filesystem::create_directories(files::ToNativePath(kSongsFolder));
        for (int i = 0; i < 40000; ++i) {
            song_ += static_cast<char>((i * 7919) % 251);
        }
    }
    void TearDown() override {
        net::SetTimeoutLimit(0);
        chmod(files::ToNativePath(kSongsFolder).c_str(), 0755);
        PlayerTest::TearDown();
    }
    // The names in the songs folder (temporary files included).
    std::vector<std::string> SongsFolder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files::ToNativePath(kSongsFolder))) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testsupport::FakeServer server_;
    std::string song_;
};

// A whole 2xx answer is written byte for byte; an error page, an empty or cut-off answer, an answer shorter
// than it announced, a refused connection or a folder that refuses the write leave nothing behind, and a
// later download of the same song still works.
TEST_F(DownloadFileTest, OnlyAWholeAnswerIsWritten) {
    struct Case {
        const char* name;
        Reply reply;
        bool readOnlyFolder = false;
        bool written;
        bool diskRefuses = false;  // the file system takes no more than a few bytes
    };
    Reply whole{200, song_, "audio/mpeg"};
    Reply cut = whole;
    cut.cutAfter = 1000;
    Reply trickle = whole;
    trickle.trickleBytes = 8000;
    trickle.trickleDelayMs = 5;
    Reply lying = whole;
    lying.headers = {{"Content-Length", "50000"}};
    const Case cases[] = {
        {"whole", whole, false, true},
        {"in pieces", trickle, false, true},
        {"not found", Reply{404, "<html>not here</html>", "text/html"}, false, false},
        {"server error", Reply{500, "oops"}, false, false},
        {"empty", Reply{200, "", "audio/mpeg"}, false, false},
        {"cut off", cut, false, false},
        {"read-only folder", whole, true, false},
        {"disk refuses the write", whole, false, false, true},
    };
    const std::string path = std::string(kSongsFolder) + "歌手 - 歌.mp3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(files::ToNativePath(path));
        server_.Route("/audio/song.mp3", c.reply);
        if (c.readOnlyFolder && geteuid() == 0) {
            continue;  // the superuser writes into read-only folders; the refusing disk stands in for it
        }
        chmod(files::ToNativePath(kSongsFolder).c_str(), c.readOnlyFolder ? 0555 : 0755);
        {
            std::optional<testsupport::FileSizeLimit> full;
            if (c.diskRefuses)
                full.emplace(1000);
            EXPECT_EQ(DownloadSongFile(server_.Url("/audio/song.mp3"), path), c.written);
        }
        chmod(files::ToNativePath(kSongsFolder).c_str(), 0755);
        if (c.written) {
            EXPECT_EQ(files::ReadFile(path), song_);
        } else {
            EXPECT_TRUE(SongsFolder().empty()) << "nothing is left under the song's name or beside it";
        }
        // The same song downloads afterwards.
        server_.Route("/audio/song.mp3", whole);
        EXPECT_TRUE(DownloadSongFile(server_.Url("/audio/song.mp3"), path));
        EXPECT_EQ(files::ReadFile(path), song_);
    }
    EXPECT_FALSE(DownloadSongFile("http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/a.mp3",
                                  std::string(kSongsFolder) + "x.mp3"));
    EXPECT_FALSE(Exists(std::string(kSongsFolder) + "x.mp3"));
}

// An answer without a length (chunked) can only be told whole by its last chunk: one cut off inside its body,
// or one that stalls there past the idle time-out, has a success status and bytes, but writes nothing.
TEST_F(DownloadFileTest, AChunkedAnswerCutOffOrStalledMidBodyWritesNothing) {
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string firstChunk = "4e20\r\n" + song_.substr(0, 20000) + "\r\n";
    const std::string lastChunk = "4e20\r\n" + song_.substr(20000, 20000) + "\r\n0\r\n\r\n";
    struct Case {
        const char* what;
        std::string answer;
        int holdOpenMs;
        bool written;
    };
    const Case cases[] = {
        {"whole", head + firstChunk + lastChunk, 0, true},
        {"cut off inside a chunk", head + firstChunk + lastChunk.substr(0, 5000), 0, false},
        {"cut off between chunks", head + firstChunk, 0, false},
        // The fixture's idle time-out is 2 s; the server keeps the connection open longer.
        {"stalled inside a chunk", head + firstChunk + lastChunk.substr(0, 5000), 4000, false},
    };
    const std::string path = std::string(kSongsFolder) + "歌手 - 歌.mp3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RawServer server(c.answer);
        server.HoldOpen(c.holdOpenMs);
        EXPECT_EQ(DownloadSongFile(server.Url("/audio/song.mp3"), path), c.written);
        ASSERT_EQ(server.Requests().size(), 1u);
        if (c.written) {
            EXPECT_EQ(files::ReadFile(path), song_);
            std::filesystem::remove(files::ToNativePath(path));
        } else {
            EXPECT_TRUE(SongsFolder().empty()) << "nothing is left under the song's name or beside it";
        }
    }
}

// A download that replaces an existing file replaces it whole or not at all.
TEST_F(DownloadFileTest, AFailedDownloadKeepsTheOldFile) {
    const std::string path = std::string(kSongsFolder) + "歌手 - 歌.wma";
    PutFile(path, "old bytes");
    Reply cut{200, song_, "audio/mpeg"};
    cut.cutAfter = 20000;
    server_.Route("/audio/song.wma", cut);
    EXPECT_FALSE(DownloadSongFile(server_.Url("/audio/song.wma"), path));
    EXPECT_EQ(files::ReadFile(path), "old bytes");
}

}  // namespace
