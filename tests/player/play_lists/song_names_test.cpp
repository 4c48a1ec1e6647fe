// Display names that end in every byte from 0x80 to 0xFF, through the whole life of a list entry on the real
// player with the fake music service on 127.0.0.1: saved by the program, read back after a restart with
// every entry in its place, played with a double-click, downloaded with the download button under the name.
// 0x80 (the euro sign) and 0xFF stand alone; 0x81 to 0xFE end a name as the second byte of a character, or
// alone as a character cut in half.
#include <cstdio>

#include "platform/codepage/codepage.h"
#include "platform/net/pump.h"
#include "platform/net/transport.h"
#include "player/main_window/close_and_exit.h"
#include "player/main_window/downloads.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/skin_pictures.h"
#include "services/defaults/defaults.h"
#include "tests/player/list_input.h"
#include "tests/player/mouse.h"
#include "tests/player/sound_fixture.h"
#include "tests/support/fake_music_service.h"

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

class SongNamesTest : public playertest::SoundPlayerTest {
  protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        net::SetTimeoutLimit(3000);
        net::SetMessagePump(kit::DoEvents);  // as the program entry does
        setenv(defaults::kServiceBaseVariable, server_.BaseUrl().c_str(), 1);
        setenv(defaults::kProbeUrlVariable, server_.BaseUrl().c_str(), 1);
        std::filesystem::create_directories(files::ToNativePath("\\configuration file\\To configure"));
        std::filesystem::create_directories(files::ToNativePath("\\Sound"));
        audio_ = Bytes(testsupport::FixturePath("audio/tone_cbr.mp3"));
    }
    void TearDown() override {
        SoundPlayerTest::TearDown();
        net::SetMessagePump({});
        net::SetTimeoutLimit(0);
        unsetenv(defaults::kServiceBaseVariable);
        unsetenv(defaults::kProbeUrlVariable);
    }

    // Ends the running player; the next start begins from its files alone.
    void EndRun() {
        ReleaseGlobals();
        process::ReleaseInstanceLock();
        InitGlobals();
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

    testsupport::FakeServer server_;
    testsupport::FakeMusicService service_{server_};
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

        kit::SuperButton& download = Main().Get<kit::SuperButton>("超级按钮_下载");
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            const Entry& entry = chunk[i];
            SCOPED_TRACE(entry.hash);
            // Played: the double-click starts this entry's own song.
            ASSERT_TRUE(playertest::DoubleClickItem(Songs(), static_cast<int>(i) + 1));
            EXPECT_EQ(G().gCurrentSongHash, entry.hash);
            EXPECT_EQ(service_.HashesRequested(kInfo).back(), entry.hash);
            EXPECT_EQ(G().gCurrentStreamUrl, service_.AudioUrl(entry.hash));
            EXPECT_EQ(G().gAudioEngine->IsActive(G().gMusicStream), 1);
            // Downloaded: the song's bytes under its name, as one file of the songs folder.
            responder_->fileAnswers.push_back({"/somewhere/else/picked.mp3"});
            responder_->messageBoxes.clear();
            playertest::ClickButton(download);
            EXPECT_TRUE(responder_->messageBoxes.empty());
            const std::string file = std::string(kSongsFolder) + entry.readBack + ".mp3";
            EXPECT_TRUE(files::ReadFile(file) == audio_) << "the served bytes, byte for byte";
            downloaded.push_back(codepage::GbkToUtf8(entry.readBack + ".mp3"));
        }
        std::sort(downloaded.begin(), downloaded.end());
        EXPECT_EQ(SongsFolder(), downloaded);
        EndRun();
    }
}

}  // namespace
