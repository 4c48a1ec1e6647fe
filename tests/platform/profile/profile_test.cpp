// Chinese literals here are GBK bytes (the test is compiled with the GBK execution character set).
#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// The path uses backslashes and is resolved by files:: against the program folder set in SetUp.
// The two folders SetUp creates are its parents; a write does not create missing folders, as
// WriteFailsWhenTheFolderIsMissing shows.
const std::string kConfig = "\\configuration file\\To configure\\Sonaro配置.ini";

// Each test runs in a fresh temporary folder used as the program folder. The folders that hold
// kConfig exist before the test body starts, but the file itself does not.
class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This must come before CreateFolder, because the backslash paths passed to CreateFolder
        // are resolved against the program folder.
        files::SetProgramFolder(folder_);
        ASSERT_TRUE(files::CreateFolder("\\configuration file"));
        ASSERT_TRUE(files::CreateFolder("\\configuration file\\To configure"));
    }
    // Resets the program folder to an empty path so that no later path resolves into this test's
    // folder.
    void TearDown() override { files::SetProgramFolder({}); }
    // Store writes the bytes exactly as given and Stored reads the whole file back. Comparisons
    // therefore cover line ends and every byte, not just parsed values.
    void Store(const std::string& bytes) { ASSERT_TRUE(files::WriteFile(kConfig, bytes)); }
    std::string Stored() { return files::ReadFile(kConfig); }
    // temp_ is declared before folder_ so it is constructed first; members initialise in
    // declaration order, and folder_ reads temp_.Path().
    testsupport::TempFolder temp_;
    const fs::path folder_ = temp_.Path();
};

// The sample has a comment line, blanks around a key and its value, a quoted value, an empty
// value, a value holding "=", a bracketed name padded with blanks, and a section name whose second
// byte is an ASCII letter. It ends with a repeated section whose key must lose to the first one.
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
    // Each row gives section, key, default and the expected text. The third row looks up a
    // mixed-case section with its first letter lowered. The two rows with a double-byte name
    // differ only in the second byte, and that byte is compared exactly.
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
        // The streamed section/key pair names the failing row, since all rows share one EXPECT.
        EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, c.def, kConfig), c.want)
            << c.section << "/" << c.key;
    }
    // The fifth argument bounds the result like a buffer size that keeps room for a terminator. A
    // size of 3 keeps 3 - 1 = 2 bytes of "0.1", giving "0.", and a size of 0 gives nothing.
    EXPECT_EQ(GetPrivateProfileStringA("程序版本", "当前版本", "", kConfig, 3), "0.");
    EXPECT_EQ(GetPrivateProfileStringA("程序版本", "当前版本", "", kConfig, 0), "");
    // Reads must leave the file byte-identical, including the comment line and the repeated
    // section.
    EXPECT_EQ(Stored(), kSample) << "reading changes nothing";
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
    // With no file at all, the default comes back unchanged; the second call shows this also holds
    // for an empty default and a folder that does not exist.
    EXPECT_EQ(GetPrivateProfileStringA("透明度", "列表透明度", "255", kConfig), "255");
    EXPECT_EQ(GetPrivateProfileStringA("透明度", "列表透明度", "", "\\nowhere\\x.ini"), "");
}

// The optional fields separate "no file" from an empty file. A missing key means the whole section
// is deleted, and a missing value means only the key is deleted.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::string section;
    std::optional<std::string> key, value;
    bool result;
    std::optional<std::string> after;  // nullopt: still no file
};

TEST_F(ProfileTest, WritesKeepEveryOtherLine) {
    // The blank line between sections checks that an added key goes before it, so the blank line
    // keeps separating the sections.
    const std::string twoSections = "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n";
    // Names are matched ignoring ASCII case, but the stored spelling is kept: writing section "A"
    // key "X" changes "[a]" and "x=" in place. The line end of the existing file is reused, so an
    // LF file stays LF. Every refused write returns false and leaves the file, or its absence,
    // unchanged.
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
        {"no key deletes every section of that name", "[a]\r\nx=1\r\n[b]\r\nz=3\r\n[A]\r\ny=2\r\n", "a",
         std::nullopt, std::nullopt, true, "[b]\r\nz=3\r\n"},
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
        // Each row starts with no file; a file exists only when the row gives a "before" text.
        files::DeleteFile(kConfig);
        if (c.before)
            Store(*c.before);
        // These views point into the row's strings, which outlive the write call.
        std::optional<std::string_view> key, value;
        if (c.key)
            key = *c.key;
        if (c.value)
            value = *c.value;
        EXPECT_EQ(WritePrivateProfileStringA(c.section, key, value, kConfig), c.result);
        // Besides the result, the row states whether a file must exist afterwards; the deletion
        // rows on a missing file expect none to be created.
        EXPECT_EQ(files::FileExists(kConfig), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(Stored(), *c.after);
        }
    }
}

// A write replaces the file by a new one (a new inode); a key that already holds the value is not written at
// all, so a start-up that writes its version key does not wait for the disk every time.
TEST_F(ProfileTest, AKeyThatAlreadyHoldsTheValueIsNotRewritten) {
    // The stat results below compare inode numbers: an equal inode means the file was not
    // replaced.
    Store("[程序版本]\r\n当前版本=0.1\r\n");
    const fs::path native = files::ToNativePath(kConfig);
    // The empty braces zero-initialise the C struct before stat fills it.
    struct stat before {};
    ASSERT_EQ(::stat(native.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("程序版本", "当前版本", "0.1", kConfig));
    struct stat same {};
    ASSERT_EQ(::stat(native.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);

    // A real change must replace the file, so the inode differs from the first one.
    EXPECT_TRUE(WritePrivateProfileStringA("程序版本", "当前版本", "0.2", kConfig));
    struct stat changed {};
    ASSERT_EQ(::stat(native.c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    EXPECT_EQ(Stored(), "[程序版本]\r\n当前版本=0.2\r\n");
}

TEST_F(ProfileTest, ChineseSectionsAndKeysRoundTrip) {
    // The fifth write adds a key to the first section after two other sections were written. The
    // expected text shows the key is placed inside that section, not at the end of the file.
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
    // The section is looked up with a lowered first letter and still finds the mixed-case section.
    EXPECT_EQ(GetPrivateProfileStringA("sonaro播放模式", "当前使用模式", "", kConfig), "列表循环");

    // The default look deletes the picture; a deleted key reads as absent.
    ASSERT_TRUE(WritePrivateProfileStringA("窗口皮肤", "皮肤", std::nullopt, kConfig));
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "皮肤", "gone", kConfig), "gone");
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "底色", "", kConfig), "-16734985");
    // A missing key and value removes the section header together with all its keys. The other
    // sections stay in their order.
    ASSERT_TRUE(WritePrivateProfileStringA("窗口皮肤", std::nullopt, std::nullopt, kConfig));
    EXPECT_EQ(GetPrivateProfileStringA("窗口皮肤", "底色", "gone", kConfig), "gone");
    EXPECT_EQ(
        Stored(),
        "[程序版本]\r\n当前版本=0.1\r\n服务器版本=0.2\r\n[Sonaro播放模式]\r\n当前使用模式=列表循环\r\n");
}

TEST_F(ProfileTest, WriteFailsWhenTheFolderIsMissing) {
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", "\\missing\\x.ini"));
    // The failed write must not leave a folder behind.
    EXPECT_FALSE(files::FolderExists("\\missing"));
}

// A configuration file that is a symbolic link stays one: the write replaces the file the link finally
// names, beside it, and the link keeps pointing there.
TEST_F(ProfileTest, ALinkedFileStaysALink) {
    const fs::path config = files::ToNativePath(kConfig);
    const fs::path elsewhere = folder_ / "dotfiles";
    fs::create_directories(elsewhere);
    // link is the exact text stored in the symbolic link and may be relative. target is the
    // regular file that is finally read and written.
    struct Case {
        const char* name;
        fs::path link;    // what the configuration file's link holds
        fs::path target;  // the file finally written
        std::optional<std::string> before;
    };
    // In the third row the configuration link points to hop.ini, which in turn is made to point to
    // final.ini inside the loop.
    const Case cases[] = {
        {"absolute link into another folder", elsewhere / "a.ini", elsewhere / "a.ini", "[k]\r\nold=1\r\n"},
        {"relative link beside it", "real.ini", config.parent_path() / "real.ini", "[k]\r\nold=1\r\n"},
        {"link to a link", elsewhere / "hop.ini", elsewhere / "final.ini", "[k]\r\nold=1\r\n"},
        {"dangling link", elsewhere / "new.ini", elsewhere / "new.ini", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove deletes the link itself, not the file it points to, so each row starts with a
        // fresh link.
        fs::remove(config);
        // Only the two-hop row needs the intermediate link; it is rebuilt every time so its target
        // is exactly c.target.
        if (c.link.filename() == "hop.ini") {
            fs::remove(elsewhere / "hop.ini");
            fs::create_symlink(c.target, elsewhere / "hop.ini");
        }
        if (c.before) {
            std::ofstream(c.target, std::ios::binary) << *c.before;
        } else {
            // Removing the target turns the last row's link into a dangling one, so the write must
            // create the file the link names.
            fs::remove(c.target);
        }
        fs::create_symlink(c.link, config);
        ASSERT_TRUE(WritePrivateProfileStringA("k", "new", "2", kConfig));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(config)));
        // read_symlink returns the stored text, so a relative link must still read as relative
        // after the write.
        EXPECT_EQ(fs::read_symlink(config), c.link);
        std::ifstream in(c.target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  c.before ? "[k]\r\nold=1\r\nnew=2\r\n" : "[k]\r\nnew=2\r\n");
        EXPECT_EQ(GetPrivateProfileStringA("k", "new", "", kConfig), "2");
        // Deleting through the link keeps it too.
        ASSERT_TRUE(WritePrivateProfileStringA("k", "new", std::nullopt, kConfig));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(config)));
        EXPECT_EQ(GetPrivateProfileStringA("k", "new", "gone", kConfig), "gone");
    }
}

// Two processes writing the same file at once lose no key: each read-modify-write holds the lock.
TEST_F(ProfileTest, TwoWriterProcessesLoseNoKey) {
    // Each child writes 200 keys into its own section. A lost update would show up as fewer than 2
    // * 200 = 400 keys read back.
    constexpr int kKeys = 200;
    std::vector<pid_t> writers;
    for (const char* section : {"first", "second"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kKeys; ++i) {
                // Children keep going after a failure and report the combined result only through
                // the exit status.
                ok &= WritePrivateProfileStringA(section, "key" + std::to_string(i), std::to_string(i),
                                                 kConfig);
            }
            // _exit ends the child without running the static destructors and exit handlers it
            // inherited from the test process.
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Each writer must have exited normally with status 0, meaning all 200 of its writes
        // returned true.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write reported success";
    }
    int kept = 0;
    for (const char* section : {"first", "second"}) {
        for (int i = 0; i < kKeys; ++i) {
            // A bool converts to 0 or 1 here, so kept counts the keys whose stored value equals
            // their number.
            kept += GetPrivateProfileStringA(section, "key" + std::to_string(i), "", kConfig) ==
                    std::to_string(i);
        }
    }
    EXPECT_EQ(kept, 2 * kKeys);
}

// Temporary files of writes that were killed are removed by the next write of the same file; those of a
// process that still runs (it may be writing) and of other files stay.
TEST_F(ProfileTest, TheNextWriteRemovesTemporaryFilesOfKilledWrites) {
    const fs::path config = files::ToNativePath(kConfig);
    const fs::path folder = config.parent_path();
    // Counts every entry in the folder whose name contains ".tmp-", whichever file it belongs to.
    auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            count += entry.path().filename().string().find(".tmp-") != std::string::npos;
        }
        return count;
    };
    // Writers killed at random moments of their writes (each write syncs twice, a wide window).
    const std::string big(64 * 1024, 'v');
    // The 64 KiB value makes each write long enough for the kill to land inside it.
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop; only SIGKILL ends it.
            for (int i = 0;; ++i) {
                WritePrivateProfileStringA("big", "k" + std::to_string(i % 8), big, kConfig);
            }
        }
        // The delay varies by round from 1000 to 4999 microseconds; for example, round 3 waits
        // 1000 + 1011 % 4000 = 2011.
        usleep(1000 + (round * 337) % 4000);
        kill(pid, SIGKILL);
        // Reaping the child ensures its process ID belongs to no running process before the next
        // round.
        waitpid(pid, nullptr, 0);
    }
    // A temporary of a process that is gone, named as the writes name theirs, and one of this running
    // process.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    // The planted names follow the pattern "." + file name + ".tmp-" + process ID + "-1-2". The
    // cleanup is expected to read the process ID after this prefix.
    const std::string prefix = "." + config.filename().string() + ".tmp-";
    std::ofstream(folder / (prefix + std::to_string(gone) + "-1-2")) << "left";
    std::ofstream(folder / (prefix + std::to_string(getpid()) + "-1-2")) << "mine";
    // This temporary belongs to another file name, so a write of kConfig must leave it alone.
    std::ofstream(folder / (".other.ini.tmp-" + std::to_string(gone) + "-1-2")) << "other file";
    const int before = temporaries();
    // At least the three planted files are present, plus any left by the killed writers.
    ASSERT_GE(before, 3);
    ASSERT_TRUE(WritePrivateProfileStringA("after", "k", "v", kConfig));
    // Exactly two may remain: the one carrying this process's ID and the other file's. This means
    // the write removed every leftover of kConfig, including the planted one of the ended process,
    // and left none of its own.
    EXPECT_EQ(temporaries(), 2) << before << " temporary files were there before the write";
    EXPECT_TRUE(fs::exists(folder / (prefix + std::to_string(getpid()) + "-1-2")));
    EXPECT_TRUE(fs::exists(folder / (".other.ini.tmp-" + std::to_string(gone) + "-1-2")));
    EXPECT_EQ(GetPrivateProfileStringA("after", "k", "", kConfig), "v");
}

// A configuration path that is no regular file is neither read (a FIFO would hang the start) nor replaced.
TEST_F(ProfileTest, APathThatIsNoRegularFileIsNeitherReadNorReplaced) {
    const fs::path config = files::ToNativePath(kConfig);
    // A FIFO in the file's place: opening it to read would block until a writer appears.
    ASSERT_EQ(mkfifo(config.c_str(), 0600), 0);
    EXPECT_EQ(GetPrivateProfileStringA("a", "b", "default", kConfig), "default");
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", kConfig));
    // symlink_status inspects the path itself, so this checks the FIFO was not replaced by a
    // regular file.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(config)));
    fs::remove(config);
    // A link to a device checks that a path is judged by the file it finally reaches: reads give
    // the default, writes fail, and the link stays.
    fs::create_symlink("/dev/zero", config);
    EXPECT_EQ(GetPrivateProfileStringA("a", "b", "default", kConfig), "default");
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", kConfig));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(config)));
}

}  // namespace
