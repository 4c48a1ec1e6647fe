// The sound layer on the manual clock: real MP3 fixtures decoded, mixed and positioned exactly, with no
// sleeping; web streams from the fake server on 127.0.0.1; the device list on SDL's dummy driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_control.h"
#include "platform/audio/bass.h"
#include "platform/audio/url_download.h"
#include "tests/support/fake_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace audio = sonaro::audio;

constexpr QWORD kFrame = 4;
constexpr int64_t kRate = 44100;
constexpr int64_t kBound = 20000;  // ms: a generous bound on a download thread, never an expected duration

std::string ReadFixture(const std::string& name) {
    std::ifstream file(testsupport::FixturePath("audio/" + name), std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

HSTREAM OpenFixture(const std::string& name) {
    std::string path = testsupport::FixturePath("audio/" + name);
    return BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0);
}

// Largest difference between `mixed` and `reference` from sample `offset` on.
int MaxDifference(const std::vector<int16_t>& mixed, const std::vector<int16_t>& reference, size_t offset) {
    int worst = 0;
    for (size_t i = 0; i < mixed.size(); ++i) {
        worst = std::max(worst, std::abs(mixed[i] - reference.at(offset + i)));
    }
    return worst;
}

class ManualClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        audio::UseManualClock({"First output", "Second output"});
        ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { audio::Shutdown(); }
};

TEST_F(ManualClockTest, LengthsOfRealFilesAreExact) {
    struct Case {
        const char* file;
        int64_t frames;  // as decoded from start to end
    };
    const Case cases[] = {
        {"tone_cbr.mp3", 2 * kRate},
        {"loud_square.mp3", kRate},
        {"vbr_no_header.mp3",
         static_cast<int64_t>(audio::DecodeMp3(ReadFixture("vbr_no_header.mp3")).size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        HSTREAM h = OpenFixture(c.file);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), static_cast<QWORD>(c.frames) * kFrame);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u);
    }
    // The VBR file without an information header still decodes to its full three seconds.
    EXPECT_GT(cases[2].frames, 3 * kRate - 1200);

    // A mono 8 kHz file is resampled to the mixed format: 61.5 s of sound read 01:01.
    HSTREAM mono = OpenFixture("mono_8k_61s.mp3");
    ASSERT_NE(mono, 0u);
    double seconds = BASS_ChannelBytes2Seconds(mono, BASS_ChannelGetLength(mono, BASS_POS_BYTE));
    EXPECT_GE(seconds, 61.5);
    EXPECT_LT(seconds, 62.0);
}

TEST_F(ManualClockTest, FilesThatCannotPlayGiveNoStream) {
    EXPECT_EQ(OpenFixture("not_audio.mp3"), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(OpenFixture("no_such_file.mp3"), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_EQ(BASS_StreamCreateFile(true, "", 0, 0, 0), 0u);
}

// A file of `size` bytes that begins with `start` and holds nothing more (a hole, no disk used).
void WriteSparse(const std::filesystem::path& path, const std::string& start, off_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// The child's part of the test below: 0 when every clip was handled as it must be, else a code naming the
// first that was not.
int CheckOddClipsInAChild(const std::filesystem::path& folder, const std::filesystem::path& fifo,
                          const std::filesystem::path& zeros, const std::filesystem::path& toneThenHole) {
    // The process as it is now, plus room for the layer's threads; not room for any of the files.
    long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1) {
        return 10;
    }
    fclose(statm);
    const rlim_t cap = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{384} << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        return 11;
    }
    alarm(120);  // a hang ends the child with a signal instead of holding the test for good
    struct Refused {
        std::string path;
        int error;
    };
    const Refused refused[] = {
        {fifo.string(), BASS_ERROR_FILEOPEN},
        {"/dev/zero", BASS_ERROR_FILEOPEN},
        {folder.string(), BASS_ERROR_FILEOPEN},
        {zeros.string(), BASS_ERROR_FILEFORM},
    };
    int code = 20;
    for (const Refused& r : refused) {
        ++code;
        if (BASS_StreamCreateFile(false, r.path.c_str(), 0, 0, 0) != 0 || BASS_ErrorGetCode() != r.error) {
            fprintf(stderr, "%s: error %d\n", r.path.c_str(), BASS_ErrorGetCode());
            return code;
        }
    }
    // The tone followed by a gigabyte of nothing plays its two seconds and ends there.
    HSTREAM h = BASS_StreamCreateFile(false, toneThenHole.c_str(), 0, 0, 0);
    if (h == 0 || BASS_ChannelGetLength(h, BASS_POS_BYTE) == BASS_QWORD_FAIL || !BASS_ChannelPlay(h, false)) {
        return 30;
    }
    audio::AdvanceMilliseconds(3000);
    if (BASS_ChannelIsActive(h) != BASS_ACTIVE_STOPPED ||
        BASS_ChannelGetPosition(h, BASS_POS_BYTE) != 2 * kRate * kFrame ||
        BASS_ChannelGetLength(h, BASS_POS_BYTE) != 2 * kRate * kFrame) {
        fprintf(stderr, "position %llu length %llu\n",
                static_cast<unsigned long long>(BASS_ChannelGetPosition(h, BASS_POS_BYTE)),
                static_cast<unsigned long long>(BASS_ChannelGetLength(h, BASS_POS_BYTE)));
        return 31;
    }
    BASS_StreamFree(h);  // stops the walk of the file under way
    return 0;
}

// What the layer may be handed as a clip by a folder listing, a setting or a user: none of them is read
// whole, none blocks. The checks run in a child process whose address space is capped far below the
// sizes involved, so a layer that read a file whole would die there rather than take the machine's memory.
TEST_F(ManualClockTest, ClipsThatAreNoRegularFileOrHugeNeverBlockNorFillMemory) {
    testsupport::TempFolder folder;
    const auto fifo = folder.Path() / "fifo.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    constexpr off_t kHuge = off_t{1} << 30;
    const auto zeros = folder.Path() / "zeros.mp3";
    WriteSparse(zeros, "", kHuge);
    const auto toneThenHole = folder.Path() / "tone_then_hole.mp3";
    WriteSparse(toneThenHole, ReadFixture("tone_cbr.mp3"), kHuge);

    EXPECT_EXIT(_exit(CheckOddClipsInAChild(folder.Path(), fifo, zeros, toneThenHole)),
                ::testing::ExitedWithCode(0), "");
}

// A long file plays at once; its length is usable from the start and exact once the file is walked, and
// the stream ends with position == length.
TEST_F(ManualClockTest, LongFilePlaysAtOnceAndItsLengthBecomesExact) {
    std::string tone = ReadFixture("tone_cbr.mp3");
    std::string joined;
    for (int i = 0; i < 30; ++i) {
        joined += tone;
    }
    const int64_t exact = static_cast<int64_t>(audio::DecodeMp3(joined).size() / 2);
    ASSERT_GT(exact, 30 * kRate);
    testsupport::TempFolder folder;
    const auto path = folder.Path() / "long.mp3";
    WriteSparse(path, joined, static_cast<off_t>(joined.size()));

    HSTREAM h = BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    EXPECT_GT(BASS_ChannelGetLength(h, BASS_POS_BYTE), 0u);
    ASSERT_NE(BASS_ChannelGetLength(h, BASS_POS_BYTE), BASS_QWORD_FAIL);
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    audio::AdvanceMilliseconds(1000);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), kRate * kFrame);

    ASSERT_TRUE(audio::WaitForExactLength(h, kBound));
    EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), static_cast<QWORD>(exact) * kFrame);
    // The walk's index makes a seek exact.
    ASSERT_TRUE(BASS_ChannelSetPosition(h, static_cast<QWORD>(exact - kRate) * kFrame, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), static_cast<QWORD>(exact - kRate) * kFrame);
    audio::AdvanceMilliseconds(1500);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    // Where the joined copies meet, a seek lands within one MPEG frame of the decoded count.
    EXPECT_NEAR(static_cast<double>(BASS_ChannelGetPosition(h, BASS_POS_BYTE) / kFrame), exact, 1152);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));
}

TEST_F(ManualClockTest, PositionFollowsTheClockThroughPauseStopAndEnd) {
    HSTREAM h = OpenFixture("tone_cbr.mp3");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    audio::AdvanceMilliseconds(100);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u) << "a stream that is not played stays put";

    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
    audio::AdvanceMilliseconds(500);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 22050 * kFrame);

    ASSERT_TRUE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PAUSED);
    EXPECT_FALSE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    audio::AdvanceMilliseconds(300);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 22050 * kFrame);

    ASSERT_TRUE(BASS_ChannelPlay(h, false));  // resumes where it paused
    audio::AdvanceFrames(1000);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 23050 * kFrame);

    ASSERT_TRUE(BASS_ChannelStop(h));  // keeps the position; pausing a stopped stream fails
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_FALSE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 23050 * kFrame);

    ASSERT_TRUE(BASS_ChannelPlay(h, true));  // restart: from the beginning
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u);

    audio::AdvanceMilliseconds(2500);  // beyond its two seconds
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));

    ASSERT_TRUE(BASS_ChannelPlay(h, false));  // an ended stream plays again from its beginning
    audio::AdvanceMilliseconds(10);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 441 * kFrame);
}

// A device whose last stream stopped, paused or ended goes idle after that block: it mixes nothing more (no
// block recorded) until a stream of it plays, and then mixes at once, exactly where the stream stood.
TEST_F(ManualClockTest, OutputGoesIdleWhenNothingPlaysAndWakesOnPlay) {
    const std::vector<int16_t> tone = audio::DecodeMp3(ReadFixture("tone_cbr.mp3"));
    const std::vector<int16_t> loud = audio::DecodeMp3(ReadFixture("loud_square.mp3"));
    audio::StartRecording(1);
    audio::AdvanceFrames(4096);
    EXPECT_TRUE(audio::TakeRecording(1).size() <= 2u * 1024) << "nothing played since the set-up";

    HSTREAM h = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(BASS_ChannelPlay(h, true));
    audio::AdvanceFrames(1000);
    std::vector<int16_t> mixed = audio::TakeRecording(1);
    ASSERT_EQ(mixed.size(), 2000u);
    EXPECT_TRUE(std::equal(mixed.begin(), mixed.end(), tone.begin()));

    // Each way the last stream stops playing: one block of silence, then nothing, and the position stays.
    struct Case {
        const char* what;
        bool (*stop)(HSTREAM);
    };
    const Case cases[] = {{"pause", [](HSTREAM s) { return BASS_ChannelPause(s); }},
                          {"stop", [](HSTREAM s) { return BASS_ChannelStop(s); }}};
    for (const Case& c : cases) {
        const QWORD at = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
        ASSERT_TRUE(c.stop(h)) << c.what;
        audio::AdvanceFrames(5000);
        mixed = audio::TakeRecording(1);
        EXPECT_EQ(mixed.size(), 2u * 1024) << c.what;
        EXPECT_TRUE(std::all_of(mixed.begin(), mixed.end(), [](int16_t v) { return v == 0; })) << c.what;
        audio::AdvanceFrames(5000);
        EXPECT_TRUE(audio::TakeRecording(1).empty()) << c.what;

        ASSERT_TRUE(BASS_ChannelPlay(h, false)) << c.what;
        audio::AdvanceFrames(700);
        mixed = audio::TakeRecording(1);
        ASSERT_EQ(mixed.size(), 1400u) << c.what;
        EXPECT_TRUE(std::equal(mixed.begin(), mixed.end(), tone.begin() + at / kFrame * 2)) << c.what;
    }

    // Played to its end: the block it ends in is the last one mixed; position == length all the same.
    const int64_t left = static_cast<int64_t>(BASS_ChannelGetLength(h, BASS_POS_BYTE) / kFrame) -
                         static_cast<int64_t>(BASS_ChannelGetPosition(h, BASS_POS_BYTE) / kFrame);
    audio::AdvanceMilliseconds(3000);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));
    EXPECT_EQ(audio::TakeRecording(1).size(), 2u * 1024 * static_cast<size_t>((left + 1023) / 1024));
    EXPECT_EQ(BASS_GetCPU(), 0.0f) << "an idle output spends no mixing time";

    // Another stream on the idle device is mixed from its first frame; a stream of another device does not
    // wake this one.
    HSTREAM square = OpenFixture("loud_square.mp3");
    ASSERT_TRUE(BASS_Init(2, 44100, 0, nullptr, nullptr));
    HSTREAM other = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(BASS_ChannelPlay(other, true));
    audio::AdvanceFrames(1000);
    EXPECT_TRUE(audio::TakeRecording(1).empty());
    ASSERT_TRUE(BASS_ChannelPlay(square, true));
    audio::AdvanceFrames(512);
    mixed = audio::TakeRecording(1);
    ASSERT_EQ(mixed.size(), 1024u);
    EXPECT_TRUE(std::equal(mixed.begin(), mixed.end(), loud.begin()));
}

TEST_F(ManualClockTest, EveryFileEndsWithPositionEqualToLength) {
    for (const char* file : {"tone_cbr.mp3", "vbr_no_header.mp3", "mono_8k_61s.mp3"}) {
        SCOPED_TRACE(file);
        HSTREAM h = OpenFixture(file);
        ASSERT_NE(h, 0u);
        QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
        ASSERT_TRUE(BASS_ChannelPlay(h, true));
        audio::AdvanceMilliseconds(63000);
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length);
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), length);
        BASS_StreamFree(h);
    }
}

TEST_F(ManualClockTest, MixerAppliesVolumeAndSaturates) {
    const std::vector<int16_t> tone = audio::DecodeMp3(ReadFixture("tone_cbr.mp3"));
    const std::vector<int16_t> loud = audio::DecodeMp3(ReadFixture("loud_square.mp3"));
    ASSERT_EQ(tone.size(), static_cast<size_t>(2 * kRate * 2));
    ASSERT_EQ(loud.size(), static_cast<size_t>(kRate * 2));
    constexpr int kFrames = 8192;
    audio::StartRecording(1);

    // Full volume: exactly the decoded samples.
    HSTREAM a = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(BASS_ChannelPlay(a, true));
    audio::AdvanceFrames(kFrames);
    std::vector<int16_t> mixed = audio::TakeRecording(1);
    ASSERT_EQ(mixed.size(), static_cast<size_t>(kFrames * 2));
    EXPECT_TRUE(std::equal(mixed.begin(), mixed.end(), tone.begin()));

    // Half volume, then a second stream beside it: the sum of both at their volumes.
    ASSERT_TRUE(BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, 0.5f));
    float read = 0;
    ASSERT_TRUE(BASS_ChannelGetAttribute(a, BASS_ATTRIB_VOL, &read));
    EXPECT_EQ(read, 0.5f);
    HSTREAM b = OpenFixture("loud_square.mp3");
    ASSERT_TRUE(BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.25f));
    ASSERT_TRUE(BASS_ChannelPlay(b, true));
    audio::AdvanceFrames(kFrames);
    mixed = audio::TakeRecording(1);
    ASSERT_EQ(mixed.size(), static_cast<size_t>(kFrames * 2));
    int worst = 0;
    for (int i = 0; i < kFrames * 2; ++i) {
        double expected = tone[kFrames * 2 + i] * 0.5 + loud[i] * 0.25;
        worst = std::max(worst, static_cast<int>(std::abs(mixed[i] - expected) + 0.5));
    }
    EXPECT_LE(worst, 1);

    // Above full volume the square wave clips at the limits and never wraps to the other sign.
    ASSERT_TRUE(BASS_StreamFree(a));
    ASSERT_TRUE(BASS_ChannelPlay(b, true));
    ASSERT_TRUE(BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 1.1f));
    audio::AdvanceFrames(kFrames);
    mixed = audio::TakeRecording(1);
    int clipped = 0;
    for (int i = 0; i < kFrames * 2; ++i) {
        double wanted = loud[i] * 1.1;
        if (wanted > 32767) {
            EXPECT_EQ(mixed[i], 32767) << i;
            ++clipped;
        } else if (wanted < -32768) {
            EXPECT_EQ(mixed[i], -32768) << i;
            ++clipped;
        } else {
            EXPECT_LE(std::abs(mixed[i] - wanted), 1.0) << i;
        }
    }
    EXPECT_GT(clipped, kFrames / 2) << "the fixture must be loud enough to clip";

    // Silence at volume 0; the stream still moves on.
    ASSERT_TRUE(BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.0f));
    QWORD before = BASS_ChannelGetPosition(b, BASS_POS_BYTE);
    audio::AdvanceFrames(1000);
    mixed = audio::TakeRecording(1);
    EXPECT_TRUE(std::all_of(mixed.begin(), mixed.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(BASS_ChannelGetPosition(b, BASS_POS_BYTE), before + 1000 * kFrame);
    EXPECT_FALSE(BASS_ChannelSetAttribute(b, 99, 1.0f));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
}

TEST_F(ManualClockTest, SeekRoundsToAFrameAndPlaysFromThere) {
    const std::vector<int16_t> tone = audio::DecodeMp3(ReadFixture("tone_cbr.mp3"));
    HSTREAM h = OpenFixture("tone_cbr.mp3");
    ASSERT_NE(h, 0u);
    QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 40000 * kFrame + 3, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 40000 * kFrame);

    audio::StartRecording(1);
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    audio::AdvanceFrames(2048);
    std::vector<int16_t> mixed = audio::TakeRecording(1);
    ASSERT_EQ(mixed.size(), 4096u);
    // The decoder restarts a few frames early to settle, so samples may differ by a rounding step.
    EXPECT_LE(MaxDifference(mixed, tone, 80000), 2);

    EXPECT_FALSE(BASS_ChannelSetPosition(h, length + kFrame, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, length, BASS_POS_BYTE));
    audio::AdvanceFrames(10);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length);
}

TEST_F(ManualClockTest, FreedAndUnknownHandlesFailAndAreNeverReused) {
    HSTREAM first = OpenFixture("tone_cbr.mp3");
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(BASS_StreamFree(first));
    HSTREAM second = OpenFixture("tone_cbr.mp3");
    EXPECT_GT(second, first);

    float volume = 0;
    for (HSTREAM h : {first, HSTREAM{0}, HSTREAM{999999}}) {
        SCOPED_TRACE(h);
        EXPECT_FALSE(BASS_ChannelPlay(h, true));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        EXPECT_FALSE(BASS_ChannelPause(h));
        EXPECT_FALSE(BASS_ChannelStop(h));
        EXPECT_FALSE(BASS_StreamFree(h));
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), BASS_QWORD_FAIL);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_QWORD_FAIL);
        EXPECT_FALSE(BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 0), -1.0);
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.0), BASS_QWORD_FAIL);
        EXPECT_FALSE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 1.0f));
        EXPECT_FALSE(BASS_ChannelGetAttribute(h, BASS_ATTRIB_VOL, &volume));
        EXPECT_EQ(BASS_ChannelGetTags(h, BASS_TAG_ID3), nullptr);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }

    // Release ends every stream; a stream made after the next set-up gets a new handle and the stale one
    // leaves it alone.
    ASSERT_TRUE(BASS_ChannelPlay(second, true));
    ASSERT_TRUE(BASS_Free());
    EXPECT_EQ(BASS_ChannelIsActive(second), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetLength(second, BASS_POS_BYTE), BASS_QWORD_FAIL);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    HSTREAM third = OpenFixture("tone_cbr.mp3");
    EXPECT_GT(third, second);
    ASSERT_TRUE(BASS_ChannelPlay(third, true));
    EXPECT_FALSE(BASS_ChannelStop(second));
    EXPECT_EQ(BASS_ChannelIsActive(third), BASS_ACTIVE_PLAYING);
}

TEST_F(ManualClockTest, DevicesFollowTheLibraryRules) {
    BASS_DEVICEINFO info;
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_STREQ(info.name, "First output");
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT | BASS_DEVICE_INIT);
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_STREQ(info.name, "Second output");
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED);
    EXPECT_FALSE(BASS_GetDeviceInfo(3, &info));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);

    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << "-1 is device 1";
    EXPECT_FALSE(BASS_Init(3, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_EQ(BASS_GetDevice(), 1u);

    // Release, then set-up of the same device, keeps the physical output.
    int opened = audio::OutputOpenCount();
    ASSERT_TRUE(BASS_Free());
    EXPECT_EQ(BASS_GetDevice(), ~uint32_t{0});
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(OpenFixture("tone_cbr.mp3"), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(audio::OutputOpenCount(), opened);

    // Device 2, then the default device beside it: the default becomes current; streams play on the device
    // that was current when they were made; release ends both devices.
    ASSERT_TRUE(BASS_Free());
    ASSERT_TRUE(BASS_Init(2, 44100, 0, nullptr, nullptr));
    HSTREAM onTwo = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_GetDevice(), 1u);
    HSTREAM onOne = OpenFixture("loud_square.mp3");
    audio::StartRecording(1);
    audio::StartRecording(2);
    ASSERT_TRUE(BASS_ChannelPlay(onTwo, true));
    ASSERT_TRUE(BASS_ChannelPlay(onOne, true));
    audio::AdvanceFrames(512);
    std::vector<int16_t> one = audio::TakeRecording(1);
    std::vector<int16_t> two = audio::TakeRecording(2);
    std::vector<int16_t> loud = audio::DecodeMp3(ReadFixture("loud_square.mp3"));
    std::vector<int16_t> tone = audio::DecodeMp3(ReadFixture("tone_cbr.mp3"));
    ASSERT_EQ(one.size(), 1024u);
    ASSERT_EQ(two.size(), 1024u);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), loud.begin()));
    EXPECT_TRUE(std::equal(two.begin(), two.end(), tone.begin()));
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_TRUE(info.flags & BASS_DEVICE_INIT);
    ASSERT_TRUE(BASS_Free());
    EXPECT_EQ(BASS_ChannelIsActive(onTwo), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsActive(onOne), BASS_ACTIVE_STOPPED);
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_FALSE(info.flags & BASS_DEVICE_INIT);
}

TEST_F(ManualClockTest, NoSoundDevicePlaysOnTheClock) {
    ASSERT_TRUE(BASS_Free());
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    HSTREAM h = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(BASS_ChannelPlay(h, true));
    audio::AdvanceMilliseconds(1000);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 44100 * kFrame);
}

TEST_F(ManualClockTest, MemoryStreamKeepsItsOwnCopy) {
    std::string bytes = ReadFixture("tone_cbr.mp3");
    const std::vector<int16_t> tone = audio::DecodeMp3(bytes);
    HSTREAM h = BASS_StreamCreateFile(true, bytes.data(), 0, bytes.size(), 0);
    ASSERT_NE(h, 0u);
    std::fill(bytes.begin(), bytes.end(), '\0');
    audio::StartRecording(1);
    ASSERT_TRUE(BASS_ChannelPlay(h, true));
    audio::AdvanceFrames(4096);
    std::vector<int16_t> mixed = audio::TakeRecording(1);
    EXPECT_TRUE(std::equal(mixed.begin(), mixed.end(), tone.begin()));
}

TEST_F(ManualClockTest, TagsAndSpectrum) {
    HSTREAM h = OpenFixture("tone_cbr.mp3");
    const char* tag = BASS_ChannelGetTags(h, BASS_TAG_ID3);
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag, "TAGTone");
    EXPECT_EQ(BASS_ChannelGetTags(OpenFixture("loud_square.mp3"), BASS_TAG_ID3), nullptr);

    float fft[128];
    ASSERT_TRUE(BASS_ChannelPlay(h, true));
    audio::AdvanceFrames(4096);
    ASSERT_EQ(BASS_ChannelGetData(h, fft, BASS_DATA_FFT256), 1024);
    // 440 Hz lies between bins 2 and 3 (172 Hz apart); the tone is at half of full scale.
    int peak = static_cast<int>(std::max_element(fft, fft + 128) - fft);
    EXPECT_TRUE(peak == 2 || peak == 3) << peak;
    EXPECT_GT(fft[peak], 0.2f);
    EXPECT_LT(fft[40], 0.01f);
    EXPECT_EQ(BASS_ChannelGetData(h, fft, 256), -1);
}

TEST_F(ManualClockTest, MasterVolumeScalesTheDevice) {
    const std::vector<int16_t> tone = audio::DecodeMp3(ReadFixture("tone_cbr.mp3"));
    EXPECT_EQ(BASS_GetVolume(), 1.0f);
    ASSERT_TRUE(BASS_SetVolume(0.5f));
    EXPECT_FALSE(BASS_SetVolume(1.5f));
    EXPECT_EQ(BASS_GetVolume(), 0.5f);
    // Each volume the device takes scales what it mixes; 1.0, the top of the range, is taken too.
    for (float volume : {0.5f, 1.0f}) {
        ASSERT_TRUE(BASS_SetVolume(volume)) << volume;
        EXPECT_EQ(BASS_GetVolume(), volume);
        HSTREAM h = OpenFixture("tone_cbr.mp3");
        audio::StartRecording(1);
        ASSERT_TRUE(BASS_ChannelPlay(h, true));
        audio::AdvanceFrames(1024);
        std::vector<int16_t> mixed = audio::TakeRecording(1);
        ASSERT_EQ(mixed.size(), 2048u);
        for (size_t i = 0; i < mixed.size(); ++i) {
            ASSERT_LE(std::abs(mixed[i] - tone[i] * volume), 1.0) << volume << " " << i;
        }
        BASS_ChannelStop(h);
    }
    ASSERT_TRUE(BASS_Free());
    EXPECT_EQ(BASS_GetVolume(), -1.0f);
}

// ---- web streams ---------------------------------------------------------------------------------------

class UrlStreamTest : public ManualClockTest {
  protected:
    testsupport::FakeServer server;
    std::string tone = ReadFixture("tone_cbr.mp3");

    testsupport::Reply Mp3(std::string body) {
        testsupport::Reply reply;
        reply.body = std::move(body);
        reply.contentType = "audio/mpeg";
        return reply;
    }

    // The tone served in pieces of `bytes` with a pause of `delayMs` between them.
    HSTREAM OpenTrickle(std::size_t bytes, int delayMs) {
        testsupport::Reply slow = Mp3(tone);
        slow.trickleBytes = bytes;
        slow.trickleDelayMs = delayMs;
        server.Route("/slow.mp3", slow);
        return BASS_StreamCreateURL(server.Url("/slow.mp3").c_str(), 0, 0);
    }
};

TEST_F(UrlStreamTest, PlaysWhileItDownloadsAndEndsExactly) {
    server.Route("/song.mp3", Mp3(tone));
    server.Route("/moved", testsupport::Reply::Redirect("/song.mp3"));
    for (const char* path : {"/song.mp3", "/moved"}) {
        SCOPED_TRACE(path);
        HSTREAM h = BASS_StreamCreateURL(server.Url(path).c_str(), 0, 0);
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(audio::WaitForDownloadEnd(h, kBound));
        EXPECT_EQ(audio::DownloadedBytes(h), tone.size());
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 2 * 44100 * kFrame);
        ASSERT_TRUE(BASS_ChannelPlay(h, false));
        audio::AdvanceMilliseconds(1000);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 44100 * kFrame);
        audio::AdvanceMilliseconds(1500);
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));
    }
}

TEST_F(UrlStreamTest, FailuresGiveNoStream) {
    testsupport::Reply html;
    html.body = std::string(4000, 'x');
    server.Route("/page", html);
    server.Route("/empty", Mp3(""));
    struct Case {
        std::string url;
        int error;
    };
    const Case cases[] = {
        {server.Url("/missing.mp3"), BASS_ERROR_FILEOPEN},  // 404
        {server.Url("/page"), BASS_ERROR_FILEFORM},
        {server.Url("/empty"), BASS_ERROR_FILEOPEN},
        {"ftp://127.0.0.1/x.mp3", BASS_ERROR_PROTOCOL},
        {"file:///etc/passwd", BASS_ERROR_PROTOCOL},
        {server.Url("/song.mp3") + "\r\nX: y", BASS_ERROR_PROTOCOL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BASS_StreamCreateURL(c.url.c_str(), 0, 0), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
}

TEST_F(UrlStreamTest, BodyCutShortEndsWhereTheDataEnds) {
    testsupport::Reply cut = Mp3(tone);
    cut.cutAfter = tone.size() / 2;
    server.Route("/cut.mp3", cut);
    HSTREAM h = BASS_StreamCreateURL(server.Url("/cut.mp3").c_str(), 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::WaitForDownloadEnd(h, kBound));
    EXPECT_EQ(audio::DownloadedBytes(h), tone.size() / 2);
    QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    EXPECT_GT(length, 0.8 * 44100 * kFrame);
    EXPECT_LT(length, 1.2 * 44100 * kFrame);
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    audio::AdvanceMilliseconds(2500);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), BASS_ChannelGetLength(h, BASS_POS_BYTE));
}

TEST_F(UrlStreamTest, SlowTrickleStallsThenPlays) {
    HSTREAM h = OpenTrickle(1000, 100);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    // Far more sound than has arrived: the stream runs dry and stalls while data is still coming.
    audio::AdvanceMilliseconds(3000);
    QWORD dry = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
    EXPECT_LT(dry, 2 * 44100 * kFrame);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STALLED);
    // More data arrives: the stream plays on from where it ran dry.
    ASSERT_TRUE(audio::WaitForDownloadedBytes(h, audio::DownloadedBytes(h) + 1000, kBound));
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
    audio::AdvanceFrames(100);
    EXPECT_GT(BASS_ChannelGetPosition(h, BASS_POS_BYTE), dry);
    // Once everything is here it plays to its exact end.
    ASSERT_TRUE(audio::WaitForDownloadEnd(h, kBound));
    audio::AdvanceMilliseconds(3000);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 2 * 44100 * kFrame);
}

// An endless body: the download keeps only a bounded stretch ahead of playback, and once the stream holds
// its whole allowance the download ends; what was kept plays to a clean end with position == length.
TEST_F(UrlStreamTest, EndlessBodyStaysBoundedAndEndsCleanly) {
    constexpr std::size_t kAhead = 64 * 1024;
    constexpr std::size_t kMost = 256 * 1024;
    audio::SetUrlStreamBounds(kAhead, kMost);
    struct Restore {
        ~Restore() { audio::SetUrlStreamBounds(0, 0); }
    } restore;
    testsupport::Reply endless = Mp3(tone);
    endless.endless = true;
    server.Route("/radio.mp3", endless);
    HSTREAM h = BASS_StreamCreateURL(server.Url("/radio.mp3").c_str(), 0, 0);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();

    // Before playback: the bound ahead is reached and the download holds there (one piece of the
    // transfer beyond it at most), however long it is left alone.
    ASSERT_TRUE(audio::WaitForDownloadedBytes(h, kAhead, kBound));
    EXPECT_FALSE(audio::WaitForDownloadedBytes(h, kAhead + 64 * 1024, 300));
    EXPECT_LT(audio::DownloadedBytes(h), kAhead + 64 * 1024);

    // Playback makes room, the download follows it, and ends at the allowance, not as a failure. However
    // fast the download is, each step plays on: when playback has run dry, the next step waits for more.
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    QWORD played = 0;
    for (int step = 0; step < 200 && audio::DownloadedBytes(h) < kMost; ++step) {
        audio::AdvanceMilliseconds(1000);
        const uint32_t state = BASS_ChannelIsActive(h);
        ASSERT_FALSE(state == BASS_ACTIVE_STOPPED && audio::DownloadedBytes(h) < kMost)
            << "ended before the allowance";
        played = BASS_ChannelGetPosition(h, BASS_POS_BYTE);
        if (state == BASS_ACTIVE_STALLED) {
            ASSERT_TRUE(audio::WaitForDownloadedBytes(h, audio::DownloadedBytes(h) + 1, kBound))
                << "the download did not follow playback";
        }
    }
    ASSERT_TRUE(audio::WaitForDownloadEnd(h, kBound));
    EXPECT_EQ(audio::DownloadedBytes(h), kMost);
    EXPECT_GT(played, 0u);
    audio::AdvanceMilliseconds(30000);  // 256 KB of the tone is about 16 s of sound
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length);
    EXPECT_GT(length, 12 * 44100 * kFrame);
}

// The downloader alone: a piece held back (no room yet) and refused once there is room (the stream is full
// with it) ends the transfer there and then, though the stream would hold any later piece again.
TEST_F(UrlStreamTest, APieceRefusedAsTheTransferResumesEndsIt) {
    testsupport::Reply endless = Mp3(tone);
    endless.endless = true;
    server.Route("/radio.mp3", endless);
    std::atomic<bool> room{false};
    std::atomic<bool> full{false};
    int asked = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool failed = true;
    audio::UrlDownload::Callbacks callbacks;
    callbacks.wantMore = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++asked;
        }
        changed.notify_all();
        return room.load() && !full.load();
    };
    callbacks.onData = [&](const char*, std::size_t) {
        full = true;
        return false;
    };
    callbacks.onEnd = [&](bool failure) {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        failed = failure;
        changed.notify_all();
    };
    audio::UrlDownload download(server.Url("/radio.mp3"), 0, std::move(callbacks));
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::milliseconds(kBound), [&] { return asked > 0; }))
        << "no piece arrived";
    EXPECT_FALSE(full.load());
    lock.unlock();
    room = true;
    download.Nudge();
    lock.lock();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::milliseconds(kBound), [&] { return ended; }))
        << "the transfer went on after the stream was full";
    EXPECT_TRUE(full.load());
    EXPECT_FALSE(failed);
}

TEST_F(UrlStreamTest, ReleaseEndsARunningDownload) {
    HSTREAM h = OpenTrickle(1000, 200);
    ASSERT_NE(h, 0u);
    EXPECT_LT(audio::DownloadedBytes(h), tone.size());
    ASSERT_TRUE(BASS_Free());  // cancels and joins the download thread
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(audio::DownloadedBytes(h), 0u);
}

TEST_F(UrlStreamTest, OffsetAsksForTheRest) {
    server.Route("/song.mp3", Mp3(tone));
    HSTREAM h = BASS_StreamCreateURL(server.Url("/song.mp3").c_str(), 8000, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::WaitForDownloadEnd(h, kBound));
    EXPECT_LE(audio::DownloadedBytes(h), tone.size() - 8000);
    std::vector<testsupport::RecordedRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().Header("Range"), "bytes=8000-");
}

// ---- the program's output on SDL's dummy driver ------------------------------------------------------

class SdlDummyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio::UseSdlOutput();
    }
    void TearDown() override {
        audio::SetMixObserver(nullptr);
        audio::Shutdown();
    }

    // Plays the stream and waits (bounded) until `device` mixes a block with sound in it.
    bool PlayAndHear(HSTREAM h, int device) {
        std::mutex mutex;
        std::condition_variable heard;
        bool sound = false;
        audio::SetMixObserver([&](int mixed, const int16_t* samples, int frames) {
            if (mixed == device &&
                std::any_of(samples, samples + frames * 2, [](int16_t s) { return s != 0; })) {
                std::lock_guard<std::mutex> lock(mutex);
                sound = true;
                heard.notify_all();
            }
        });
        bool played = BASS_ChannelPlay(h, true);
        bool result = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            result = played && heard.wait_for(lock, std::chrono::milliseconds(kBound), [&] { return sound; });
        }
        audio::SetMixObserver(nullptr);
        return result;
    }
};

TEST_F(SdlDummyTest, ListsDevicesAndPlaysInRealTime) {
    BASS_DEVICEINFO info;
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_TRUE(info.flags & BASS_DEVICE_DEFAULT);
    EXPECT_STREQ(info.driver, "dummy");
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_STREQ(info.name, "System audio output device");
    EXPECT_FALSE(BASS_GetDeviceInfo(3, &info));
    ASSERT_TRUE(BASS_GetDeviceInfo(0, &info));
    EXPECT_STREQ(info.name, "No sound");

    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    HSTREAM h = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(PlayAndHear(h, 1));
    EXPECT_GT(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u);

    // The "no sound" device mixes in real time on its own thread, with no output.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_GetDevice(), 0u);
    HSTREAM silent = OpenFixture("tone_cbr.mp3");
    ASSERT_TRUE(PlayAndHear(silent, 0));
    EXPECT_GT(BASS_ChannelGetPosition(silent, BASS_POS_BYTE), 0u);

    // The set-up before every song keeps the open output of the same device.
    int opened = audio::OutputOpenCount();
    ASSERT_TRUE(BASS_Free());
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(audio::OutputOpenCount(), opened);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
}

// Counts the silent blocks a device mixes from its creation until Stop(). Once the only stream of the
// device has stopped, the next block finds nothing playing: silent, and the output goes idle after it.
class SilentBlocks {
  public:
    explicit SilentBlocks(int device) {
        audio::SetMixObserver([this, device](int mixed, const int16_t* samples, int frames) {
            if (mixed == device &&
                std::all_of(samples, samples + frames * 2, [](int16_t s) { return s == 0; })) {
                std::lock_guard<std::mutex> lock(mutex_);
                ++count_;
                changed_.notify_all();
            }
        });
    }
    ~SilentBlocks() { Stop(); }
    // True once at least one was mixed (bounded).
    bool WaitForOne() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kBound), [this] { return count_ > 0; });
    }
    // No block is counted after it returns.
    void Stop() { audio::SetMixObserver(nullptr); }
    int Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// The program's outputs (SDL's, and the "no sound" device's pacing thread) stop mixing while nothing plays
// and mix again at once on play; release and shut-down end an idle output without waiting for it.
TEST_F(SdlDummyTest, IdleOutputMixesNothingUntilAStreamPlays) {
    for (int device : {1, 0}) {
        ASSERT_TRUE(BASS_Init(device, 44100, 0, nullptr, nullptr)) << device;
        // A minute long, so it never ends by itself here, and once it sounds no block of either output
        // (2048 or 441 frames) is silent while it plays: the first silent block is the one after the stop.
        HSTREAM h = OpenFixture("mono_8k_61s.mp3");
        ASSERT_TRUE(PlayAndHear(h, device)) << device;
        {
            SilentBlocks silent(device);
            ASSERT_TRUE(BASS_ChannelStop(h));
            ASSERT_TRUE(silent.WaitForOne()) << device << ": the block after the stop";
            // Several periods of either output (46 ms, 10 ms): an idle output that mixed on would add silent
            // blocks here, however late the block after the stop came.
            std::this_thread::sleep_for(300ms);
            silent.Stop();
            EXPECT_EQ(silent.Count(), 1) << device;
        }
        ASSERT_TRUE(PlayAndHear(h, device)) << device << ": the idle output mixes again";
        {
            SilentBlocks silent(device);
            ASSERT_TRUE(BASS_ChannelStop(h));
            ASSERT_TRUE(silent.WaitForOne()) << device << ": the block after the stop";
        }
        // The output is idle now.
        ASSERT_TRUE(BASS_Free()) << device;
    }
}

}  // namespace
