// Chinese literals here are GBK bytes (the test is compiled with the GBK execution character set); names on
// disk are UTF-8, written with u8 literals.
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/scoped_home.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string U8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

std::string ReadNative(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteNative(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out.is_open()) << path;
    out << bytes;
}

// Each test runs with a fresh temporary program folder.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override { files::SetProgramFolder(folder_); }
    void TearDown() override { files::SetProgramFolder({}); }
    testsupport::TempFolder temp_;
    const fs::path folder_ = temp_.Path();
};

TEST(ProgramFolder, IsTheFolderOfTheRunningTestProgram) {
    files::SetProgramFolder({});
    EXPECT_EQ(files::ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(FilesTest, ProgramPathsBecomeNativePathsAndBack) {
    struct Case {
        std::string gbk;
        fs::path native;
    };
    const Case cases[] = {
        {"\\configuration file\\To configure\\Sonaro配置.ini",
         folder_ / "configuration file" / "To configure" / U8(u8"Sonaro配置.ini")},
        {"\\Sound\\乗\\亅.mp3", folder_ / "Sound" / U8(u8"乗") / U8(u8"亅.mp3")},  // 81 5C is one character
        {"\\Sound\\音乐\\", folder_ / "Sound" / U8(u8"音乐")},
        {"Sound/x.mp3", folder_ / "Sound" / "x.mp3"},
        {"", folder_},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::ToNativePath(c.gbk), c.native) << c.gbk;
    }
    EXPECT_EQ(files::ToGbkPath(folder_ / "Sound" / U8(u8"乗") / U8(u8"亅.mp3")), "\\Sound\\乗\\亅.mp3");
    EXPECT_EQ(files::ToGbkPath(folder_), "");
}

// 0x80 (the euro sign) and 0xFF start no double-byte character: the byte after them is a character of its
// own, so "Price€乗Tag" (乗 is 81 5C) is one name, and a separator right after them still separates.
TEST_F(FilesTest, ALoneEuroSignOrFFIsOneCharacterOfAPath) {
    struct Case {
        std::string gbk;
        fs::path native;
    };
    const Case cases[] = {
        {"\\Sound\\Price\x80乗Tag.mp3", folder_ / "Sound" / U8(u8"Price€乗Tag.mp3")},
        {"\\Sound\\Price\xFF乗Tag.mp3",
         folder_ / "Sound" / U8(u8"Price\uFFFD乗Tag.mp3")},  // FF has no character
        {"\\Sound\\\x80\\a.mp3", folder_ / "Sound" / U8(u8"€") / "a.mp3"},
        {"\\Sound\\\xFF/a.mp3", folder_ / "Sound" / U8(u8"\uFFFD") / "a.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::ToNativePath(c.gbk), c.native) << c.gbk;
    }
    EXPECT_EQ(files::ToGbkPath(folder_ / "Sound" / U8(u8"Price€乗Tag.mp3")), "\\Sound\\Price\x80乗Tag.mp3");

    // Written where it was asked for, listed and matched by characters.
    fs::create_directories(folder_ / "Sound");
    ASSERT_TRUE(files::WriteFile("\\Sound\\Price\x80乗Tag.mp3", "song"));
    EXPECT_EQ(ReadNative(folder_ / "Sound" / U8(u8"Price€乗Tag.mp3")), "song");
    EXPECT_EQ(files::ListFiles("\\Sound\\Price\x80?Tag.mp3"), std::vector<std::string>{"Price\x80乗Tag.mp3"});
    EXPECT_EQ(files::ListFiles("\\Sound\\*\x80*"), std::vector<std::string>{"Price\x80乗Tag.mp3"});
    EXPECT_EQ(files::SafeFileName("Price\x80乗Tag"), "Price\x80乗Tag");
    EXPECT_EQ(files::SafeFileName("a\x80\\b\xFF/c"), "a\x80_b\xFF_c");
}

TEST_F(FilesTest, AbsolutePathsStayOutsideTheProgramFolder) {
    EXPECT_EQ(files::ToNativePath("/tmp/歌曲\\a.mp3"), fs::path("/tmp") / U8(u8"歌曲") / "a.mp3");
    EXPECT_EQ(files::ToGbkPath(fs::path("/tmp") / U8(u8"歌曲") / "a.mp3"), "/tmp/歌曲/a.mp3");
    EXPECT_EQ(files::ToGbkPath(folder_.parent_path() / "other"), (folder_.parent_path() / "other").string());
}

// A full path names the same file as the program path it was made from, and never holds a "?" that stands
// for a character of the program folder: an absolute path where the folder has a GBK form, else the program
// path itself.
TEST_F(FilesTest, AFullPathNamesTheSameFileWhateverTheProgramFolderIsCalled) {
    struct Case {
        const char* what;
        fs::path programFolder;
        std::string gbkPath;
        std::string full;
    };
    const fs::path gbkFolder = folder_ / U8(u8"歌手 ü");
    const fs::path umlautFolder = folder_ / U8(u8"Jörg");
    const fs::path emojiFolder = folder_ / U8(u8"Jörg-😀") / "Sonaro";
    const Case cases[] = {
        {"a GBK folder", gbkFolder, "\\Sound\\音乐\\tmp", folder_.string() + "/歌手 ü/Sound/音乐/tmp"},
        {"the folder itself", gbkFolder, "", folder_.string() + "/歌手 ü"},
        {"a letter without a GBK form", umlautFolder, "\\Sound\\音乐\\tmp", "\\Sound\\音乐\\tmp"},
        {"an emoji", emojiFolder, "\\Sonaro更新", "\\Sonaro更新"},
        {"the folder itself, without a GBK form", emojiFolder, "", "\\"},
        {"a path without its first separator", emojiFolder, "Sound/音乐/歌曲", "\\Sound\\音乐\\歌曲"},
        {"an absolute path", emojiFolder, "/tmp/歌曲/a.mp3", "/tmp/歌曲/a.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::SetProgramFolder(c.programFolder);
        const std::string full = files::FullPath(c.gbkPath);
        EXPECT_EQ(full, c.full);
        EXPECT_EQ(full.find('?'), std::string::npos);
        EXPECT_EQ(files::ToNativePath(full), files::ToNativePath(c.gbkPath));
    }
    // And a file reached through it is the file.
    fs::create_directories(emojiFolder / "Sound");
    files::SetProgramFolder(emojiFolder);
    WriteNative(emojiFolder / "Sound" / "a.mp3", "song");
    EXPECT_EQ(files::ReadFile(files::FullPath("\\Sound\\a.mp3")), "song");
}

// A path the program was handed from outside (a file dialog's) is named by a GBK text that reaches the same
// file, even under a home folder whose name has no GBK form: a home path "~/...". Where no text can name it
// (a name of its own without a GBK form, or a folder outside the home and program folders), there is none,
// rather than a text with "?" that names another file or none.
TEST_F(FilesTest, AHandedPathIsNamedByATextThatReachesTheFileOrByNone) {
    const fs::path home = folder_ / U8(u8"Jörg");
    const testsupport::ScopedHome homeGivenBack(home);
    const fs::path program = folder_ / "prog";
    fs::create_directories(home / "Desktop");
    fs::create_directories(program / "Sound");
    files::SetProgramFolder(program);
    struct Case {
        const char* what;
        std::string homeVariable;
        fs::path native;
        std::optional<std::string> gbk;
    };
    const Case cases[] = {
        {"a path with a GBK form", home.string(), folder_ / U8(u8"歌曲") / "a.mp3",
         folder_.string() + "/歌曲/a.mp3"},
        {"in the home folder", home.string(), home / "Desktop" / U8(u8"开场.mp3"), "~/Desktop/开场.mp3"},
        {"the home folder itself", home.string(), home, "~"},
        {"a home folder given with a closing separator", home.string() + "/", home / "Desktop" / "a.mp3",
         "~/Desktop/a.mp3"},
        {"in the program folder", home.string(), program / "Sound" / "a.mp3",
         folder_.string() + "/prog/Sound/a.mp3"},
        {"a file name without a GBK form", home.string(), home / "Desktop" / U8(u8"Björk.mp3"), std::nullopt},
        {"outside the home folder", home.string(), folder_ / U8(u8"Jörg-2") / "a.mp3", std::nullopt},
        {"no home folder", "", home / "Desktop" / "a.mp3", std::nullopt},
        {"a relative home folder", "Joerg", home / "Desktop" / "a.mp3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("HOME", c.homeVariable.c_str(), 1);
        const std::optional<std::string> gbk = files::GbkPathOf(c.native);
        EXPECT_EQ(gbk, c.gbk);
        if (gbk) {
            EXPECT_EQ(files::ToNativePath(*gbk), c.native.lexically_normal());
            EXPECT_EQ(files::FullPath(*gbk), *gbk);
        }
    }
    // In a program folder whose own path has a name without a GBK form, the program path names the file,
    // before the home path where both could.
    setenv("HOME", home.string().c_str(), 1);
    struct ProgramCase {
        const char* what;
        fs::path programFolder, native;
        std::optional<std::string> gbk;
    };
    const fs::path outsideHome = folder_ / U8(u8"Jörg-prog");
    const ProgramCase programCases[] = {
        {"outside the home folder", outsideHome, outsideHome / "Sound" / U8(u8"开场.mp3"),
         "\\Sound\\开场.mp3"},
        {"the program folder itself", outsideHome, outsideHome, "\\"},
        {"inside the home folder", home / "prog", home / "prog" / "Sound" / "a.mp3", "\\Sound\\a.mp3"},
        {"a file name without a GBK form", outsideHome, outsideHome / U8(u8"Björk.mp3"), std::nullopt},
    };
    for (const ProgramCase& c : programCases) {
        SCOPED_TRACE(c.what);
        files::SetProgramFolder(c.programFolder);
        const std::optional<std::string> gbk = files::GbkPathOf(c.native);
        EXPECT_EQ(gbk, c.gbk);
        if (gbk) {
            EXPECT_EQ(files::ToNativePath(*gbk), c.native.lexically_normal());
        }
    }
    files::SetProgramFolder(program);

    // The file is reached through it.
    WriteNative(home / "Desktop" / "clip.mp3", "clip");
    EXPECT_EQ(files::ReadRegularFile("~/Desktop/clip.mp3", 100), "clip");
    EXPECT_TRUE(files::CopyFile("~\\Desktop\\clip.mp3", "\\Sound\\clip.mp3"));
    EXPECT_EQ(ReadNative(program / "Sound" / "clip.mp3"), "clip");
    // A name that only begins with "~" stays a name in the program folder.
    EXPECT_EQ(files::ToNativePath("~clip.mp3"), program / "~clip.mp3");
}

TEST_F(FilesTest, WriteReadExistsAndDelete) {
    const std::string bytes("[程序版本]\r\n\0x", 14);
    EXPECT_FALSE(files::FileExists("\\歌词.lrc"));
    ASSERT_TRUE(files::WriteFile("\\歌词.lrc", bytes));
    EXPECT_EQ(ReadNative(folder_ / U8(u8"歌词.lrc")), bytes);
    EXPECT_EQ(files::ReadFile("\\歌词.lrc"), bytes);
    EXPECT_TRUE(files::FileExists("\\歌词.lrc"));
    EXPECT_FALSE(files::FolderExists("\\歌词.lrc"));

    ASSERT_TRUE(files::WriteFile("\\歌词.lrc", ""));
    EXPECT_EQ(files::ReadFile("\\歌词.lrc"), "");

    EXPECT_TRUE(files::DeleteFile("\\歌词.lrc"));
    EXPECT_FALSE(files::FileExists("\\歌词.lrc"));
    EXPECT_FALSE(files::DeleteFile("\\歌词.lrc"));
    EXPECT_EQ(files::ReadFile("\\歌词.lrc"), "");
}

TEST_F(FilesTest, WriteLeavesNoTemporaryFileAndKeepsPermissions) {
    WriteNative(folder_ / "a.ini", "old");
    ASSERT_EQ(::chmod((folder_ / "a.ini").c_str(), 0640), 0);
    ASSERT_TRUE(files::WriteFile("\\a.ini", "new"));
    EXPECT_EQ(ReadNative(folder_ / "a.ini"), "new");
    struct stat st {};
    ASSERT_EQ(::stat((folder_ / "a.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_))
        ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file was renamed into place";
}

TEST_F(FilesTest, WriteFailsWithoutItsFolderOrOntoAFolder) {
    EXPECT_FALSE(files::WriteFile("\\missing\\a.ini", "x"));
    fs::create_directory(folder_ / "dir");
    EXPECT_FALSE(files::WriteFile("\\dir", "x"));
    EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
    EXPECT_EQ(files::ReadFile("\\dir"), "");
}

TEST_F(FilesTest, CopyReplacesTheTargetAndNeverTruncatesItself) {
    WriteNative(folder_ / "a.mp3", "clip bytes");
    WriteNative(folder_ / "b.mp3", "an older and longer file");
    ASSERT_TRUE(files::CopyFile("\\a.mp3", "\\b.mp3"));
    EXPECT_EQ(ReadNative(folder_ / "b.mp3"), "clip bytes");

    EXPECT_TRUE(files::CopyFile("\\a.mp3", "\\a.mp3"));
    EXPECT_TRUE(files::CopyFile("\\a.mp3", "/" + (folder_ / "a.mp3").string().substr(1)));
    EXPECT_EQ(ReadNative(folder_ / "a.mp3"), "clip bytes");

    EXPECT_FALSE(files::CopyFile("\\missing.mp3", "\\c.mp3"));
    EXPECT_FALSE(fs::exists(folder_ / "c.mp3"));
    EXPECT_FALSE(files::CopyFile("\\a.mp3", "\\missing\\c.mp3"));
}

// Files named by a setting, a listing or a user are read and copied only when they are regular files within
// the bound: a FIFO without a writer, an endless device or a huge sparse file never hangs or fills memory.
TEST_F(FilesTest, BoundedReadsAndCopiesTakeOnlyRegularFilesWithinTheirBound) {
    constexpr std::size_t kBound = 1000;
    WriteNative(folder_ / "small.png", "picture");
    WriteNative(folder_ / "exact.png", std::string(kBound, 'x'));
    WriteNative(folder_ / "over.png", std::string(kBound + 1, 'x'));
    fs::create_symlink(folder_ / "small.png", folder_ / "link.png");
    fs::create_directory(folder_ / "folder.png");
    ASSERT_EQ(mkfifo((folder_ / "fifo.png").c_str(), 0600), 0);
    {
        std::ofstream sparse(folder_ / "sparse.png", std::ios::binary);
        ASSERT_TRUE(sparse.is_open());
    }
    ASSERT_EQ(truncate((folder_ / "sparse.png").c_str(), std::int64_t{1} << 32), 0);  // 4 GiB of holes
    struct Case {
        std::string path;
        std::string bytes;  // empty: refused
    };
    const Case cases[] = {
        {"\\small.png", "picture"}, {"\\exact.png", std::string(kBound, 'x')},
        {"\\link.png", "picture"},  {"\\over.png", ""},
        {"\\sparse.png", ""},       {"\\folder.png", ""},
        {"\\fifo.png", ""},         {"/dev/zero", ""},
        {"/dev/null", ""},          {"\\missing.png", ""},
    };
    WriteNative(folder_ / "target.png", "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files::ReadRegularFile(c.path, kBound), c.bytes);
        EXPECT_EQ(files::CopyFile(c.path, "\\target.png", kBound), !c.bytes.empty());
        EXPECT_EQ(ReadNative(folder_ / "target.png"), c.bytes.empty() ? "kept" : c.bytes);
        WriteNative(folder_ / "target.png", "kept");
    }
    // A copy never opens a FIFO for reading without the bound either.
    EXPECT_FALSE(files::CopyFile("\\fifo.png", "\\target.png"));
    EXPECT_FALSE(files::CopyFile("/dev/zero", "\\target.png"));
    EXPECT_EQ(ReadNative(folder_ / "target.png"), "kept");
}

// Two files are compared only when both are regular files within the bound, and only as far as their
// first difference: a FIFO is never waited on, a huge sparse file never read.
TEST_F(FilesTest, SameBytesComparesRegularFilesWithinTheBound) {
    constexpr std::size_t kBound = 200000;
    std::string bytes(150000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    std::string lastOff = bytes;
    lastOff.back() ^= 1;
    std::string firstOff = bytes;
    firstOff.front() ^= 1;
    WriteNative(folder_ / "a.ini", bytes);
    WriteNative(folder_ / "same.ini", bytes);
    WriteNative(folder_ / "last.ini", lastOff);
    WriteNative(folder_ / "first.ini", firstOff);
    WriteNative(folder_ / "shorter.ini", bytes.substr(0, bytes.size() - 1));
    WriteNative(folder_ / "longer.ini", bytes + "x");
    WriteNative(folder_ / "empty1.ini", "");
    WriteNative(folder_ / "empty2.ini", "");
    WriteNative(folder_ / "big1.ini", std::string(kBound + 1, 'b'));
    WriteNative(folder_ / "big2.ini", std::string(kBound + 1, 'b'));
    fs::create_symlink("same.ini", folder_ / "link.ini");
    ASSERT_EQ(mkfifo((folder_ / "fifo.ini").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder.ini");
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"\\a.ini", "\\same.ini", true},      {"\\a.ini", "\\a.ini", true},
        {"\\a.ini", "\\link.ini", true},      {"\\empty1.ini", "\\empty2.ini", true},
        {"\\a.ini", "\\last.ini", false},     {"\\a.ini", "\\first.ini", false},
        {"\\a.ini", "\\shorter.ini", false},  {"\\a.ini", "\\longer.ini", false},
        {"\\big1.ini", "\\big2.ini", false},  {"\\a.ini", "\\missing.ini", false},
        {"\\a.ini", "\\fifo.ini", false},     {"\\fifo.ini", "\\fifo.ini", false},
        {"\\a.ini", "\\folder.ini", false},   {"/dev/zero", "/dev/zero", false},
        {"\\empty1.ini", "/dev/null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(files::SameBytes(c.a, c.b, kBound), c.same);
        EXPECT_EQ(files::SameBytes(c.b, c.a, kBound), c.same);
    }
    EXPECT_EQ(ReadNative(folder_ / "a.ini"), bytes) << "a compare changes nothing";
}

TEST_F(FilesTest, RenameDoesNotReplaceAnExistingTarget) {
    WriteNative(folder_ / "XXX.tmp", "package");
    ASSERT_TRUE(files::RenameFile("\\XXX.tmp", "\\Sonaro更新包"));
    EXPECT_EQ(ReadNative(folder_ / U8(u8"Sonaro更新包")), "package");
    EXPECT_FALSE(fs::exists(folder_ / "XXX.tmp"));

    WriteNative(folder_ / "XXX.tmp", "newer");
    EXPECT_FALSE(files::RenameFile("\\XXX.tmp", "\\Sonaro更新包"));
    EXPECT_EQ(ReadNative(folder_ / U8(u8"Sonaro更新包")), "package");
    EXPECT_FALSE(files::RenameFile("\\nothing", "\\something"));
}

TEST_F(FilesTest, FoldersAreCreatedOneLevelAndDeletedAsATree) {
    EXPECT_TRUE(files::CreateFolder("\\Sound"));
    EXPECT_FALSE(files::CreateFolder("\\Sound")) << "exists already";
    EXPECT_FALSE(files::CreateFolder("\\a\\b")) << "parent missing";
    EXPECT_TRUE(files::CreateFolder("\\Sound\\自定义音效\\"));
    EXPECT_TRUE(files::FolderExists("\\Sound\\自定义音效"));
    EXPECT_FALSE(files::FileExists("\\Sound\\自定义音效"));

    const fs::path custom = folder_ / "Sound" / U8(u8"自定义音效");
    fs::create_directory(custom / "inner");
    WriteNative(custom / "x.mp3", "x");
    WriteNative(custom / "inner" / "y.mp3", "y");
    WriteNative(folder_ / "keep.mp3", "k");
    fs::create_symlink(folder_ / "keep.mp3", custom / "link.mp3");
    fs::create_directory_symlink(folder_, custom / "up");

    EXPECT_FALSE(files::DeleteFolderTree("\\Sound\\自定义音效\\x.mp3")) << "a file is not a folder";
    EXPECT_TRUE(files::DeleteFolderTree("\\Sound\\自定义音效\\"));
    EXPECT_FALSE(fs::exists(custom));
    EXPECT_EQ(ReadNative(folder_ / "keep.mp3"), "k") << "links are removed, not followed";
    EXPECT_FALSE(files::DeleteFolderTree("\\Sound\\自定义音效"));
}

TEST_F(FilesTest, ListFilesMatchesThePatternInByteOrder) {
    const fs::path hot = folder_ / "Sound" / U8(u8"热门");
    fs::create_directories(hot / "sub.mp3");  // a folder is never listed
    for (const char8_t* name : {u8"鼓掌.mp3", u8"b.MP3", u8"a.mp3", u8"notes.txt", u8"乗.mp3", u8"noext"}) {
        WriteNative(hot / U8(name), "x");
    }
    EXPECT_EQ(files::ListFiles("\\Sound\\热门\\*.mp3"),
              (std::vector<std::string>{"a.mp3", "b.MP3", "乗.mp3", "鼓掌.mp3"}));
    EXPECT_EQ(files::ListFiles("\\Sound\\热门\\*.*").size(), 6u);
    EXPECT_EQ(files::ListFiles("\\Sound\\热门\\?.mp3"),
              (std::vector<std::string>{"a.mp3", "b.MP3", "乗.mp3"}));
    EXPECT_EQ(files::ListFiles("\\Sound\\热门\\鼓*"), (std::vector<std::string>{"鼓掌.mp3"}));
    EXPECT_TRUE(files::ListFiles("\\Sound\\missing\\*.mp3").empty());
    EXPECT_TRUE(files::ListFiles("\\Sound\\热门\\").empty());
}

TEST(SafeFileName, KeepsANameInsideItsFolder) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"周杰伦 - 晴天", "周杰伦 - 晴天"},
        {"乗亅", "乗亅"},  // second bytes "\" and "|" belong to their characters
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a\\b", "a_b"},
        {std::string("a\0b", 3), "a_b"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"a..b", "a..b"},
        {"abc\xD6", "abc_"},  // a lead byte left dangling could swallow a following separator
        // A lead byte without a valid second byte goes, and the byte after it counts on its own.
        {"a\x81/..", "a__.."},
        {std::string("x\x81\0y", 4), "x__y"},
        {"\xD6\x7F", "__"},
        {"\xD6\x1F"
         "b",
         "__b"},
        {"\xD6.", "_."},
        {"a\tb\r\n", "a_b__"},     // control bytes
        {"\x80\xFF", "\x80\xFF"},  // the euro sign and FF stand alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::SafeFileName(c.in), c.out) << c.in;
    }
}

}  // namespace
