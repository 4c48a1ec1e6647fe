// The configuration file's read and write and the text-to-integer rule, on a real file in a fresh folder.
#include "services/config/configuration.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kFile = "\\settings.ini";

class ConfigurationTest : public ::testing::Test {
  protected:
    void SetUp() override { files::SetProgramFolder(folder_.Path()); }
    void TearDown() override { files::SetProgramFolder({}); }
    testsupport::TempFolder folder_;
};

TEST(TextToInteger, LeadingDigitsWithAnOptionalSign) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"", 0},
        {"37", 37},
        {"-146382", -146382},
        {"+12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {" 5", 0},
        {"0x10", 0},
        {"3.9", 3},
        {"-16734985", -16734985},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST_F(ConfigurationTest, ReadTrimsLeadingBlanksAndGivesNothingForAnEmptyName) {
    WriteConfiguration(kFile, "Sonaro音量", "当前使用音量", "37");
    EXPECT_EQ(ReadConfiguration(kFile, "Sonaro音量", "当前使用音量"), "37");
    EXPECT_EQ(ReadConfiguration(std::string(" \t") + kFile, "\x01 Sonaro音量", "  当前使用音量"), "37");
    // A lead byte of a Chinese character is no blank: nothing is trimmed from these names.
    WriteConfiguration(kFile, "透明度", "列表透明度", "100");
    EXPECT_EQ(ReadConfiguration(kFile, "透明度", "列表透明度", "255"), "100");
    // Missing key or section: the default; a name of blanks only: "" without the default.
    EXPECT_EQ(ReadConfiguration(kFile, "透明度", "皮肤透明度", "255"), "255");
    EXPECT_EQ(ReadConfiguration(kFile, "   ", "当前使用音量", "255"), "");
    EXPECT_EQ(ReadConfiguration(kFile, "Sonaro音量", " ", "255"), "");
    EXPECT_EQ(ReadConfiguration(" ", "Sonaro音量", "当前使用音量", "255"), "");
    // A missing file reads as every key absent.
    EXPECT_EQ(ReadConfiguration("\\missing.ini", "Sonaro音量", "当前使用音量", "def"), "def");
}

TEST_F(ConfigurationTest, ReadFillsABufferOf10240Bytes) {
    // The longest value a read gives is the buffer less its terminating zero.
    const std::string fits(10239, 'x');
    WriteConfiguration(kFile, "窗口皮肤", "皮肤", fits);
    EXPECT_EQ(ReadConfiguration(kFile, "窗口皮肤", "皮肤"), fits);
    WriteConfiguration(kFile, "窗口皮肤", "皮肤", fits + "yz");
    EXPECT_EQ(ReadConfiguration(kFile, "窗口皮肤", "皮肤"), fits);
    const std::string longDefault(10300, 'd');
    EXPECT_EQ(ReadConfiguration(kFile, "窗口皮肤", "底色", longDefault), longDefault.substr(0, 10239));
}

TEST_F(ConfigurationTest, WriteSetsDeletesKeysAndSections) {
    WriteConfiguration(kFile, "Sonaro播放模式", "当前使用模式", "列表循环");
    WriteConfiguration(kFile, "窗口皮肤", "皮肤", "/a/b.png");
    WriteConfiguration(kFile, "窗口皮肤", "底色", "-16734985");
    // An empty value keeps the key with nothing after "=".
    WriteConfiguration(kFile, "Sonaro播放模式", "当前使用模式", "");
    EXPECT_EQ(ReadConfiguration(kFile, "Sonaro播放模式", "当前使用模式", "<none>"), "");
    // No value deletes the key.
    WriteConfiguration(kFile, "窗口皮肤", "皮肤");
    EXPECT_EQ(ReadConfiguration(kFile, "窗口皮肤", "皮肤", "<none>"), "<none>");
    EXPECT_EQ(ReadConfiguration(kFile, "窗口皮肤", "底色"), "-16734985");
    // No key deletes the section.
    WriteConfiguration(kFile, "窗口皮肤");
    EXPECT_EQ(ReadConfiguration(kFile, "窗口皮肤", "底色", "<none>"), "<none>");
    EXPECT_EQ(files::ReadFile(kFile), "[Sonaro播放模式]\r\n当前使用模式=\r\n");
}

}  // namespace
