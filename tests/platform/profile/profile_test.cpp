// Chinese literals here are GBK bytes (the test is compiled with the GBK execution character set).
#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using profile::GetPrivateProfileStringA;
using profile::WritePrivateProfileStringA;

namespace {

const std::string kConfig = "\\configuration file\\To configure\\Sonaro配置.ini";

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files::SetProgramFolder(folder_);
        ASSERT_TRUE(files::CreateFolder("\\configuration file"));
        ASSERT_TRUE(files::CreateFolder("\\configuration file\\To configure"));
    }
    void TearDown() override { files::SetProgramFolder({}); }
    void Store(const std::string& bytes) { ASSERT_TRUE(files::WriteFile(kConfig, bytes)); }
    std::string Stored() { return files::ReadFile(kConfig); }
    testsupport::TempFolder temp_;
    const fs::path folder_ = temp_.Path();
};

const std::string kSample =
    "; kept as it is\r\n"
    "[程序版本]\r\n"
    "当前版本=0.1\r\n"
    "  服务器版本 =  0.2  \r\n"
    "[Sonaro音量]\r\n"
    "当前使用音量=35\r\n"
    "[Skin]\r\n"
    "Path=\"/home/a b.png\"\r\n"
    "Empty=\r\n"
    "url=http://x/?a=b=c\r\n"
    "[  Spaced  ]\r\n"
    "KEY = v\r\n"
    "[\x81\x41]\r\n"  // a GBK character whose second byte is "A"
    "k=upper\r\n"
    "[程序版本]\r\n"
    "当前版本=second section is not read\r\n";

TEST_F(ProfileTest, ReadsValuesAsThePlatformDoes) {
    Store(kSample);
    struct Case {
        std::string section, key, def, want;
    };
    const Case cases[] = {
        {"程序版本", "当前版本", "", "0.1"},
        {"程序版本", "服务器版本", "", "0.2"},     // blanks around key and value
        {"sonaro音量", "当前使用音量", "", "35"},  // ASCII letters in either case
        {"SKIN", "path", "", "/home/a b.png"},     // surrounding quotes dropped
        {"Skin", "Empty", "default", ""},          // present but empty: not the default
        {"Skin", "url", "", "http://x/?a=b=c"},    // split at the first "="
        {"Spaced", "key", "", "v"},
        {" 程序版本 ", " 当前版本", "", "0.1"},  // the arguments are trimmed too
        {"\x81\x41", "k", "", "upper"},
        {"\x81\x61", "k", "none", "none"},  // a second byte is never folded
        {"程序版本", "缺少", "d", "d"},
        {"缺少", "当前版本", "255  ", "255"},  // trailing spaces of the default go
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, c.def, kConfig), c.want)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(GetPrivateProfileStringA("程序版本", "当前版本", "", kConfig, 3), "0.");
    EXPECT_EQ(GetPrivateProfileStringA("程序版本", "当前版本", "", kConfig, 0), "");
    EXPECT_EQ(Stored(), kSample) << "reading changes nothing";
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(GetPrivateProfileStringA("透明度", "列表透明度", "255", kConfig), "255");
    EXPECT_EQ(GetPrivateProfileStringA("透明度", "列表透明度", "", "\\nowhere\\x.ini"), "");
}

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::string section;
    std::optional<std::string> key, value;
    bool result;
    std::optional<std::string> after;  // nullopt: still no file
};

TEST_F(ProfileTest, WritesKeepEveryOtherLine) {
    const std::string twoSections = "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n";
    const WriteCase cases[] = {
        {"creates the file and section", std::nullopt, "程序版本", "当前版本", "0.1", true,
         "[程序版本]\r\n当前版本=0.1\r\n"},
        {"replaces a value in place", twoSections, "A", "X", "9", true,
         "[a]\r\nx=9\r\ny=2\r\n\r\n[b]\r\nz=3\r\n"},
        {"adds a key after the section's last line", twoSections, "a", "w", "0", true,
         "[a]\r\nx=1\r\ny=2\r\nw=0\r\n\r\n[b]\r\nz=3\r\n"},
        {"adds a section at the end", twoSections, "c", "k", "v", true, twoSections + "[c]\r\nk=v\r\n"},
        {"keeps LF line ends", "[a]\nx=1\n", "b", "k", "v", true, "[a]\nx=1\n[b]\nk=v\n"},
        {"ends an unterminated last line", "[a]\r\nx=1", "a", "y", "2", true, "[a]\r\nx=1\r\ny=2\r\n"},
        {"the value already there leaves every byte", twoSections, "a", "x", "1", true, twoSections},
        {"the same value with spaces around it is written plainly", "[a]\r\nx = 1 \r\n", "a", "x", "1", true,
         "[a]\r\nx=1\r\n"},
        {"the same value in quotes is written plainly", "[a]\r\nx=\"1\"\r\n", "a", "x", "1", true,
         "[a]\r\nx=1\r\n"},
        {"an empty value is a value", twoSections, "b", "z", "", true,
         "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=\r\n"},
        {"a value may hold \"=\"", std::nullopt, "Skin", "url", "a=b=c", true, "[Skin]\r\nurl=a=b=c\r\n"},
        {"no value deletes the key", twoSections, "a", "x", std::nullopt, true,
         "[a]\r\ny=2\r\n\r\n[b]\r\nz=3\r\n"},
        {"no key deletes the section", twoSections, "A", std::nullopt, std::nullopt, true, "[b]\r\nz=3\r\n"},
        {"deleting a missing key changes nothing", twoSections, "a", "q", std::nullopt, true, twoSections},
        {"deleting from a missing file creates none", std::nullopt, "a", "x", std::nullopt, true,
         std::nullopt},
        {"LF in a value is refused", twoSections, "a", "x", "1\n[evil]", false, twoSections},
        {"CR in a key is refused", std::nullopt, "a", "x\r", "1", false, std::nullopt},
        {"LF in a section is refused", twoSections, "a\nb", "x", "1", false, twoSections},
        {"a zero byte is refused", twoSections, "a", "x", std::string("1\0", 2), false, twoSections},
        {"an empty key is refused", twoSections, "a", "", "1", false, twoSections},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        files::DeleteFile(kConfig);
        if (c.before)
            Store(*c.before);
        std::optional<std::string_view> key, value;
        if (c.key)
            key = *c.key;
        if (c.value)
            value = *c.value;
        EXPECT_EQ(WritePrivateProfileStringA(c.section, key, value, kConfig), c.result);
        EXPECT_EQ(files::FileExists(kConfig), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(Stored(), *c.after);
        }
    }
}

// A write replaces the file by a new one (a new inode); a key that already holds the value is not written at
// all, so a start-up that writes its version key does not wait for the disk every time.
TEST_F(ProfileTest, AKeyThatAlreadyHoldsTheValueIsNotRewritten) {
    Store("[程序版本]\r\n当前版本=0.1\r\n");
    const fs::path native = files::ToNativePath(kConfig);
    struct stat before {};
    ASSERT_EQ(::stat(native.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("程序版本", "当前版本", "0.1", kConfig));
    struct stat same {};
    ASSERT_EQ(::stat(native.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);

    EXPECT_TRUE(WritePrivateProfileStringA("程序版本", "当前版本", "0.2", kConfig));
    struct stat changed {};
    ASSERT_EQ(::stat(native.c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    EXPECT_EQ(Stored(), "[程序版本]\r\n当前版本=0.2\r\n");
}

TEST_F(ProfileTest, ChineseSectionsAndKeysRoundTrip) {
    ASSERT_TRUE(WritePrivateProfileStringA("程序版本", "当前版本", "0.1", kConfig));
    ASSERT_TRUE(WritePrivateProfileStringA("窗口皮肤", "底色", "-16734985", kConfig));
    ASSERT_TRUE(WritePrivateProfileStringA("窗口皮肤", "皮肤", "\\乗\\亅.png", kConfig));
    ASSERT_TRUE(WritePrivateProfileStringA("Sonaro播放模式", "当前使用模式", "列表循环", kConfig));
    ASSERT_TRUE(WritePrivateProfileStringA("程序版本", "服务器版本", "0.2", kConfig));
    EXPECT_EQ(Stored(),
              "[程序版本]\r\n当前版本=0.1\r\n服务器版本=0.2\r\n"
              "[窗口皮肤]\r\n底色=-16734985\r\n皮肤=\\乗\\亅.png\r\n"
              "[Sonaro播放模式]\r\n当前使用模式=列表循环\r\n");
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "皮肤", "", kConfig), "\\乗\\亅.png");
    EXPECT_EQ(GetPrivateProfileStringA("sonaro播放模式", "当前使用模式", "", kConfig), "列表循环");

    // The default look deletes the picture; a deleted key reads as absent.
    ASSERT_TRUE(WritePrivateProfileStringA("窗口皮肤", "皮肤", std::nullopt, kConfig));
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "皮肤", "gone", kConfig), "gone");
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "底色", "", kConfig), "-16734985");
    ASSERT_TRUE(WritePrivateProfileStringA("窗口皮肤", std::nullopt, std::nullopt, kConfig));
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "底色", "gone", kConfig), "gone");
    EXPECT_EQ(
        Stored(),
        "[程序版本]\r\n当前版本=0.1\r\n服务器版本=0.2\r\n[Sonaro播放模式]\r\n当前使用模式=列表循环\r\n");
}

TEST_F(ProfileTest, WriteFailsWhenTheFolderIsMissing) {
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", "\\missing\\x.ini"));
    EXPECT_FALSE(files::FolderExists("\\missing"));
}

}  // namespace
