// The start-up's update check: the version page read after a successful probe, the published version stored,
// the offer, and the updater started (accepted) or not (declined).
#include <stdlib.h>

#include "platform/codepage/codepage.h"
#include "platform/profile/profile.h"
#include "player/main_window/main_window.h"
#include "player/update_check/update_check.h"
#include "services/defaults/defaults.h"
#include "tests/player/player_fixture.h"
#include "tests/support/fake_server.h"
#include "tests/support/update_server.h"

namespace {

const char* const kOffer = "发现服务器上有新的版本，为了你的使用体验，建议你立即更新";

class UpdateCheckTest : public playertest::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        setenv(defaults::kVersionUrlVariable, server_.Url("/version.txt").c_str(), 1);
    }

    // The record as the maker publishes it (UTF-8) on a page among other text.
    void Publish(const char* recordUtf8) {
        testsupport::ServeVersionPage(server_, "/version.txt", testsupport::VersionPage(recordUtf8));
    }
    void Install(const char* version) {
        PutFile(kConfigFile, "");
        profile::WritePrivateProfileStringA("程序版本", "当前版本", version, kConfigFile);
    }
    std::string Stored() {
        return profile::GetPrivateProfileStringA("程序版本", "服务器版本", "<none>", kConfigFile);
    }
    std::string UpdaterPath() { return codepage::Utf8ToGbk((folder_.Path() / u8"Sonaro更新").string()); }

    testsupport::FakeServer server_;
};

struct OfferCase {
    const char* record;  // UTF-8
    const char* installed;
    const char* stored;  // "<none>": nothing written
    bool offer;
};

TEST_F(UpdateCheckTest, ThePublishedVersionIsStoredAndANewerOneOffered) {
    const OfferCase cases[] = {
        {"0.2|http://h/p", "0.1", "0.2", true},
        {"0.1|http://h/p", "0.1", "0.1", false},
        {"0.09|http://h/p", "0.1", "0.09", false},
        {"0.10|http://h/p", "0.9", "0.10", false},
        {"0.9|http://h/p", "0.10", "0.9", true},
        // Integer parts of different lengths compare by value.
        {"10.0|http://h/p", "9.0", "10.0", true},
        {"9.0|http://h/p", "10.0", "9.0", false},
        // Invalid records: nothing stored, nothing offered.
        {"0.2|", "0.1", "<none>", false},
        {"0.2||", "0.1", "<none>", false},
        {"0.2|http://a|http://b", "0.1", "<none>", false},
    };
    for (const auto& c : cases) {
        Install(c.installed);
        Publish(c.record);
        responder_->messageBoxes.clear();
        CheckForUpdate();
        EXPECT_EQ(Stored(), c.stored) << c.record << " over " << c.installed;
        EXPECT_EQ(responder_->messageBoxes.size(), c.offer ? 1u : 0u) << c.record << " over " << c.installed;
        EXPECT_TRUE(responder_->programs.empty());
    }
}

TEST_F(UpdateCheckTest, APageWithoutARecordChangesNothing) {
    Install("0.1");
    profile::WritePrivateProfileStringA("程序版本", "服务器版本", "0.05", kConfigFile);
    const std::string pages[] = {
        "no record here",
        "",
        // An emoji anywhere leaves the page without a GBK form.
        std::string(reinterpret_cast<const char*>(u8"\xf0\x9f\x8e\xb5")) +
            testsupport::VersionPage("0.2|http://h/p"),
    };
    for (const auto& page : pages) {
        testsupport::ServeVersionPage(server_, "/version.txt", page);
        CheckForUpdate();
        EXPECT_EQ(Stored(), "0.05");
    }
    // A 404 and no server at all.
    server_.Route("/version.txt", testsupport::Reply{404, "gone"});
    CheckForUpdate();
    setenv(defaults::kVersionUrlVariable, "http://127.0.0.1:1/version.txt", 1);
    CheckForUpdate();
    EXPECT_EQ(Stored(), "0.05");
    EXPECT_TRUE(responder_->messageBoxes.empty());
}

TEST_F(UpdateCheckTest, AcceptingStartsTheUpdaterWithoutArgumentsAndDecliningStartsNothing) {
    Install("0.1");
    Publish("0.2|http://h/p");
    responder_->messageBoxAnswers = {2, 0, 1};
    CheckForUpdate();  // "取消"
    CheckForUpdate();  // the box closed
    EXPECT_TRUE(responder_->programs.empty());
    CheckForUpdate();  // "立即更新"
    ASSERT_EQ(responder_->messageBoxes.size(), 3u);
    for (const auto& box : responder_->messageBoxes) {
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.text, kOffer);
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"立即更新", "取消"}));
        EXPECT_EQ(box.timeoutMs, 0);
    }
    ASSERT_EQ(responder_->programs.size(), 1u);
    EXPECT_EQ(responder_->programs[0].path, UpdaterPath());
    EXPECT_TRUE(responder_->programs[0].args.empty());
    // The player runs on.
    EXPECT_TRUE(responder_->exits.empty());
}

TEST_F(UpdateCheckTest, TheStartUpChecksOnlyAfterTheProbeSucceeds) {
    Publish("0.2|http://h/p");
    // The probe fails: the page is never asked for.
    G().gMainWindow = std::make_unique<MainWindow>();
    ASSERT_TRUE(G().gMainWindow->Load());
    EXPECT_EQ(server_.RequestCount(), 0u);
    EXPECT_TRUE(responder_->messageBoxes.empty());
    ReleaseGlobals();
    process::ReleaseInstanceLock();
    InitGlobals();

    // The probe reaches the server: the start-up writes "0.1", reads the page and offers 0.2.
    setenv(defaults::kProbeUrlVariable, server_.Url("/").c_str(), 1);
    responder_->messageBoxAnswers = {1};
    G().gMainWindow = std::make_unique<MainWindow>();
    ASSERT_TRUE(G().gMainWindow->Load());
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].path, "/version.txt");
    EXPECT_EQ(Stored(), "0.2");
    ASSERT_EQ(responder_->messageBoxes.size(), 1u);
    EXPECT_EQ(responder_->messageBoxes[0].text, kOffer);
    ASSERT_EQ(responder_->programs.size(), 1u);
    EXPECT_EQ(responder_->programs[0].path, UpdaterPath());
    EXPECT_TRUE(G().gMainWindow->Window().Visible());
}

}  // namespace
