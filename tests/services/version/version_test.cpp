// The version record, its split, and the one version comparison.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "services/defaults/defaults.h"
#include "services/version/version.h"
#include "tests/support/fake_server.h"
#include "tests/support/update_server.h"

namespace {

using Fields = std::vector<std::string>;

struct CompareCase {
    const char* installed;
    const char* published;
    bool older;
};

TEST(VersionComparison, TheLeadingNumberByValueThenTheRestByteForByte) {
    const CompareCase cases[] = {
        // The cases the byte-wise rule already got right keep their results.
        {"0.1", "0.2", true},
        {"0.1", "0.1", false},
        {"0.1", "0.09", false},
        {"0.09", "0.1", true},
        {"0.10", "0.9", true},
        {"0.9", "0.10", false},
        {"0.2", "0.1", false},
        // Integer parts of different lengths: by value, where bytes got it backwards.
        {"9.0", "10.0", true},
        {"10.0", "9.0", false},
        {"9", "10", true},
        {"2.5", "10", true},
        {"010.1", "9.9", false},
        // The same value written differently is not newer.
        {"0.1", "0.10", false},
        {"1", "1.0", false},
        {"1.0", "1.01", true},
        // An empty installed version (no configuration) is older than any published one.
        {"", "0.1", true},
        {"", "", false},
        {"0.1", "", false},
        // Equal numbers: what follows compares byte by byte, a text that begins the other first.
        {"0.1", "0.1a", true},
        {"0.1b", "0.1a", false},
        {"1.2.3", "1.2.10", false},
        {"1.0", "1.0-rc", true},
        // "1." is the number 1 written unfinished: just before the same number written whole.
        {"1.", "1.0", true},
        {"1.0", "1.", false},
        {"1.", "1", true},
        {"1.a", "1.0a", true},
        // A number followed by more text is still ordered by the number first.
        {"9.0", "10.0-rc", true},
        {"10.0-rc", "9.0", false},
        {"9.0-rc", "10.0", true},
        {"01.9", "2.0", true},
        {"2.0", "01.9", false},
        {"0x", "01.9", true},
        {"0x", "1", true},
        {"1", "01.9", true},
        {"2a", "10", true},
        // Texts that do not begin with a digit: byte by byte.
        {"v1", "v2", true},
        {"版本1", "版本2", true},
        // Numbered texts stand between texts whose first byte sorts before "0" and those after "9".
        {"v1", "0.1", false},
        {"0.1", "v1", true},
        {"-1", "0.1", true},
        {"99", "版本1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(version::IsOlderVersion(c.installed, c.published), c.older)
            << "installed " << c.installed << ", published " << c.published;
    }
}

// The comparison must be a strict weak order over any set of versions, or which version counts as newest
// depends on the order of the checks.
TEST(VersionComparison, IsOneStrictOrderOverMixedVersions) {
    const std::vector<std::string> versions = {
        "",     "0",       "0.1",   "0.10",  "0.09",   "0.9",     "0x",       "01.9", "1",      "1.",
        "1.0",  "1.0a",    "1.01",  "1.2.3", "1.2.10", "2.0",     "2a",       "9.0",  "9.0-rc", "10",
        "10.0", "10.0-rc", "010.1", "v1",    "v2",     "-1",      "1a",       "1.a",  ".5",     "版本1",
        "\xff", "00",      "0.0",   "1.2",   "1.20",   "1.2-rc1", "1.2-rc10",
    };
    const auto less = [](const std::string& a, const std::string& b) {
        return version::IsOlderVersion(a, b);
    };
    const auto same = [&](const std::string& a, const std::string& b) { return !less(a, b) && !less(b, a); };
    for (const auto& a : versions) {
        EXPECT_FALSE(less(a, a)) << a;
        for (const auto& b : versions) {
            EXPECT_FALSE(less(a, b) && less(b, a)) << a << " / " << b;
            for (const auto& c : versions) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                }
                if (same(a, b) && same(b, c)) {
                    EXPECT_TRUE(same(a, c)) << a << " ~ " << b << " ~ " << c;
                }
            }
        }
    }
}

struct RecordCase {
    std::string page;
    Fields fields;
    bool valid;
};

TEST(VersionRecord, TheTextBetweenTheMarkersSplitsAtBarsAsGbk) {
    const RecordCase cases[] = {
        {"开始（0.2|http://h/p）", {"0.2", "http://h/p"}, true},
        {"前文 开始（0.2|http://h/p） 后文", {"0.2", "http://h/p"}, true},
        // Only the first record counts.
        {"开始（0.2|http://a）开始（0.3|http://b）", {"0.2", "http://a"}, true},
        // A bar at the end gives no piece after it; two bars give an empty address.
        {"开始（0.2|）", {"0.2"}, false},
        {"开始（0.2||）", {"0.2", ""}, false},
        {"开始（0.2|a|b）", {"0.2", "a", "b"}, false},
        {"开始（|http://h/p）", {"", "http://h/p"}, true},
        // No markers, or an empty record: no field.
        {"0.2|http://h/p", {}, false},
        {"开始（0.2|http://h/p", {}, false},
        {"开始（）", {}, false},
        {"", {}, false},
        // 亅 (81 7C): its second byte is no bar.
        {"开始（0.2|http://h/\x81\x7c.exe）", {"0.2", "http://h/\x81\x7c.exe"}, true},
        {"开始（0.2\x81\x7chttp://h）", {"0.2\x81\x7chttp://h"}, false},
    };
    for (const auto& c : cases) {
        const Fields fields = version::VersionRecordFields(c.page);
        EXPECT_EQ(fields, c.fields) << c.page;
        EXPECT_EQ(version::VersionRecordValid(fields), c.valid) << c.page;
    }
}

class VersionPageTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv(defaults::kVersionUrlVariable, server_.Url("/version").c_str(), 1); }
    void TearDown() override { unsetenv(defaults::kVersionUrlVariable); }
    testsupport::FakeServer server_;
};

TEST_F(VersionPageTest, ThePageIsReadAsUtf8AndComesBackAsGbk) {
    testsupport::ServeVersionPage(
        server_, "/version",
        testsupport::VersionPage(reinterpret_cast<const char*>(u8"0.2|http://h/包.exe")));
    const std::string page = version::ReadVersionPage();
    EXPECT_EQ(version::VersionRecordFields(page), (Fields{"0.2", "http://h/包.exe"}));
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].path, "/version");
}

TEST_F(VersionPageTest, APageThatCannotBecomeGbkOrIsTooLargeGivesNothing) {
    const std::string record =
        "\xe5\xbc\x80\xe5\xa7\x8b\xef\xbc\x88"
        "0.2|http://h/p"
        "\xef\xbc\x89";
    const std::string pages[] = {
        // An emoji has no GBK form; an invalid UTF-8 byte is no text.
        record + " \xf0\x9f\x8e\xb5",
        record + " \xff",
        record + std::string(version::kMaxPageBytes, ' '),
    };
    for (const auto& page : pages) {
        testsupport::ServeVersionPage(server_, "/version", page);
        EXPECT_EQ(version::ReadVersionPage(), "") << page.size();
    }
    // The same record alone is read.
    testsupport::ServeVersionPage(server_, "/version", record);
    EXPECT_EQ(version::VersionRecordFields(version::ReadVersionPage()), (Fields{"0.2", "http://h/p"}));
}

TEST_F(VersionPageTest, NoServerAndANotFoundPageGiveNoRecord) {
    // A 404 page is read like any page (its text holds no record).
    EXPECT_TRUE(version::VersionRecordFields(version::ReadVersionPage()).empty());
    setenv(defaults::kVersionUrlVariable, "http://127.0.0.1:1/version", 1);
    EXPECT_EQ(version::ReadVersionPage(), "");
}

}  // namespace
