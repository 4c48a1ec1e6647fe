// AudioEngine over the real sound layer on the manual clock: real MP3 fixtures, exact positions and texts.
#include "services/audio_engine/audio_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_control.h"
#include "platform/files/files.h"
#include "tests/support/fake_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

namespace audio = sonaro::audio;

// Resolves a name inside the "audio" folder of the test fixtures; an empty name gives that folder
// itself, which the last check of the source-order test relies on.
std::string Fixture(const std::string& name) {
    return testsupport::FixturePath("audio/" + name);
}

// Reads the whole file as raw bytes. If the open fails, the expectation is recorded without
// stopping the test, and the read gives an empty string, because reading from an unopened stream
// yields nothing.
std::string ReadFixture(const std::string& name) {
    std::ifstream file(Fixture(name), std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each test starts on the manual clock with two named output devices and device 1 set up. Shutdown
// in TearDown returns the sound layer to its real state, so the next test does not inherit the
// clock or any streams.
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock must be installed before Init, so that the device is opened against it.
        // Positions then move only when a test advances the clock, which is why the texts below
        // can be exact.
        audio::UseManualClock({"Speakers", "Headphones"});
        ASSERT_TRUE(engine.Init(1));
    }
    void TearDown() override { audio::Shutdown(); }

    AudioEngine engine;
};

// A 61-second mono file: 61 s splits into 1 minute and 1 second, so the length text is "01:01".
TEST_F(AudioEngineTest, TimeTextsOfRealStreams) {
    HSTREAM mono = engine.CreateStream(Fixture("mono_8k_61s.mp3"));
    ASSERT_NE(mono, 0u);
    EXPECT_EQ(engine.LengthText(mono), "01:01");
    EXPECT_EQ(engine.LengthMinutes(mono), 1);
    EXPECT_EQ(engine.LengthSeconds(mono), 1);
    EXPECT_EQ(engine.PositionText(mono), "00:00");

    ASSERT_TRUE(engine.Play(mono, false));
    audio::AdvanceMilliseconds(9000);
    EXPECT_EQ(engine.PositionText(mono), "00:09");
    audio::AdvanceMilliseconds(1000);
    EXPECT_EQ(engine.PositionText(mono), "00:10");
    // The clock is now at 9 + 1 + 50 = 60 s, one second before the end, so the position text still
    // differs from the length text.
    audio::AdvanceMilliseconds(50000);
    EXPECT_EQ(engine.PositionText(mono), "01:00");
    EXPECT_NE(engine.PositionText(mono), engine.LengthText(mono));
    // At 65 s the clock is past the 61 s end: the stream stops by itself and its position rests at
    // the full length.
    audio::AdvanceMilliseconds(5000);
    EXPECT_EQ(engine.IsActive(mono), 0);
    EXPECT_EQ(engine.GetPosition(mono), engine.GetLength(mono));
    EXPECT_EQ(engine.PositionText(mono), engine.LengthText(mono));

    HSTREAM tone = engine.CreateStream(Fixture("tone_cbr.mp3"));
    EXPECT_EQ(engine.LengthText(tone), "00:02");
}

// SplitMinutesSeconds drops the fraction: 207.9 s gives 3 min 27 s and 119.5 s gives 1 min 59 s.
// TwoDigits adds a leading "0" to any value under 10, negatives included, so -1 becomes "0-1", and
// it never cuts a value to two digits, so 100 stays "100".
TEST_F(AudioEngineTest, MinutesAndSecondsTable) {
    struct Case {
        double seconds;
        int minutes;
        int secs;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 0, 0, "00:00"},    {9.0, 0, 9, "00:09"},
        {10.0, 0, 10, "00:10"},  {61.5, 1, 1, "01:01"},
        {207.9, 3, 27, "03:27"}, {6000.0, 100, 0, "100:00"},
        {-1.0, 0, -1, "00:0-1"}, {59.9999999999999, 1, 0, "01:00"},  // within 1e-12 of the next whole second
        {119.5, 1, 59, "01:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        int m = engine.SplitMinutesSeconds(c.seconds, 0);
        int s = engine.SplitMinutesSeconds(c.seconds, 1);
        EXPECT_EQ(m, c.minutes);
        EXPECT_EQ(s, c.secs);
        EXPECT_EQ(engine.SplitMinutesSeconds(c.seconds, 7), c.secs) << "any part other than 0 gives seconds";
        EXPECT_EQ(AudioEngine::TwoDigits(m) + ":" + AudioEngine::TwoDigits(s), c.text);
    }
}

// Four kinds of handle that no longer or never named a stream: zero, one freed by FreeStream, one
// ended by releasing the device, and a number never handed out. Every query must give its failure
// value, and the time texts are the -1 of the table above, formatted as "00:0-1".
TEST_F(AudioEngineTest, InvalidStreamsReadTheFailureValues) {
    HSTREAM freed = engine.CreateStream(Fixture("tone_cbr.mp3"));
    ASSERT_NE(freed, 0u);
    ASSERT_TRUE(engine.FreeStream(freed));
    HSTREAM released = engine.CreateStream(Fixture("tone_cbr.mp3"));
    ASSERT_TRUE(engine.Play(released));
    // Free releases the device, and with it the stream that is still playing, so "released"
    // becomes invalid without being freed itself.
    ASSERT_TRUE(engine.Free());
    for (HSTREAM h : {HSTREAM{0}, freed, released, HSTREAM{123456}}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(engine.GetLength(h), -1);
        EXPECT_EQ(engine.GetPosition(h), -1);
        EXPECT_EQ(engine.BytesToSeconds(h, 0), -1.0);
        EXPECT_EQ(engine.IsActive(h), 0);
        EXPECT_EQ(engine.PositionText(h), "00:0-1");
        EXPECT_EQ(engine.LengthText(h), "00:0-1");
        EXPECT_FALSE(engine.Play(h, false));
        EXPECT_FALSE(engine.Pause(h));
        EXPECT_FALSE(engine.Stop(h));
        EXPECT_FALSE(engine.FreeStream(h));
        EXPECT_FALSE(engine.SetVolume(h, 0.5f));
        EXPECT_FALSE(engine.SetPosition(h, 0));
        EXPECT_EQ(engine.GetPositionPercent(h), -1);
        EXPECT_FALSE(engine.SetPositionPercent(h, 50));
        EXPECT_EQ(engine.GetTags(h), "");
        // The spectrum buffer is replaced by 128 zeros whatever its size was before, even when the
        // call fails.
        std::vector<float> fft = {1.0f, 2.0f};
        EXPECT_EQ(engine.GetFft(h, fft), -1);
        EXPECT_EQ(fft, std::vector<float>(128, 0.0f));
    }
    EXPECT_FALSE(engine.Free()) << "nothing left to release";
}

TEST_F(AudioEngineTest, NoHandleAndNoSourceLeaveTheLibraryAlone) {
    // The library's error code shows whether it was called: a failing call sets it, and only another call
    // of the library changes it (an unknown handle would set BASS_ERROR_HANDLE, a missing file
    // BASS_ERROR_FILEOPEN).
    EXPECT_EQ(engine.CreateStream("", "", "ftp://127.0.0.1/x.mp3"), 0u);
    // The ftp scheme makes the library fail with a known code. If any call below left that code
    // unchanged, the engine returned without reaching the library.
    ASSERT_EQ(BASS_ErrorGetCode(), BASS_ERROR_PROTOCOL);
    EXPECT_FALSE(engine.Play(0));
    EXPECT_FALSE(engine.Play(0, false));
    EXPECT_EQ(engine.CreateStream(), 0u);
    EXPECT_EQ(engine.CreateStream("", "", "", 5), 0u);
    // A missing file leaves the code as it was, so the engine itself checks that the file exists
    // before it asks the library to open it.
    EXPECT_EQ(engine.CreateStream(Fixture("missing.mp3")), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_PROTOCOL) << "the library was called";

    // With a handle the call does reach it.
    EXPECT_FALSE(engine.Play(424242));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(AudioEngineTest, CreateStreamTakesTheFirstSourceThatIsThere) {
    testsupport::FakeServer server;
    testsupport::Reply song;
    song.body = ReadFixture("vbr_no_header.mp3");
    song.contentType = "audio/mpeg";
    server.Route("/song.mp3", song);
    const std::string url = server.Url("/song.mp3");
    const std::string tone = ReadFixture("tone_cbr.mp3");
    // The tone is 2 seconds of 44100 frames at 4 bytes per frame.
    const int64_t toneLength = 2 * 44100 * 4;

    // An existing file wins over the web address; nothing is fetched.
    HSTREAM h = engine.CreateStream(Fixture("tone_cbr.mp3"), "", url);
    EXPECT_EQ(engine.GetLength(h), toneLength);
    EXPECT_EQ(server.RequestCount(), 0u);

    // An existing file that is not MP3 gives 0 and does not fall back.
    EXPECT_EQ(engine.CreateStream(Fixture("not_audio.mp3"), tone, url), 0u);
    EXPECT_EQ(server.RequestCount(), 0u);

    // Missing file: the bytes in memory, else the web address.
    h = engine.CreateStream(Fixture("missing.mp3"), tone, url);
    EXPECT_EQ(engine.GetLength(h), toneLength);
    EXPECT_EQ(server.RequestCount(), 0u);
    h = engine.CreateStream(Fixture("missing.mp3"), "", url);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(server.RequestCount(), 1u);
    // The length text of this file is only checked after the download has finished.
    ASSERT_TRUE(audio::WaitForDownloadEnd(h, 20000));
    EXPECT_EQ(engine.LengthText(h), "00:03");
    // An offset goes with the web address: the server is asked for the rest from that byte on.
    h = engine.CreateStream("", "", url, 4000);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=4000-");
    ASSERT_TRUE(audio::WaitForDownloadEnd(h, 20000));

    // No source that is there: 0. A 404 gives 0 as well.
    EXPECT_EQ(engine.CreateStream(Fixture("missing.mp3")), 0u);
    EXPECT_EQ(engine.CreateStream(), 0u);
    EXPECT_EQ(engine.CreateStream("", "", server.Url("/nothing.mp3")), 0u);
    EXPECT_EQ(engine.CreateStream(Fixture("")), 0u) << "a folder is not a file";
}

// The clip path starts with a backslash and is resolved under the program folder set just before
// the call.
TEST_F(AudioEngineTest, ClipPathsUnderTheProgramFolderWithChineseNames) {
    // A pad's clip: "\Sound\<category>\<name>.mp3" under the program folder, GBK in the program, UTF-8 on
    // disk.
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Sound" / u8"热门");
    std::filesystem::copy_file(Fixture("tone_cbr.mp3"), folder.Path() / "Sound" / u8"热门" / u8"掌声.mp3");
    files::SetProgramFolder(folder.Path());
    HSTREAM h = engine.CreateStream("\\Sound\\热门\\掌声.mp3");
    // The program folder is reset before the first assertion, because a failing ASSERT returns at
    // once and would otherwise leave the folder set for later tests.
    files::SetProgramFolder({});
    ASSERT_NE(h, 0u);
    EXPECT_EQ(engine.LengthText(h), "00:02");
}

TEST_F(AudioEngineTest, PlayPauseResumeAndRestart) {
    HSTREAM h = engine.CreateStream(Fixture("tone_cbr.mp3"));
    EXPECT_FALSE(engine.Play(0));
    ASSERT_TRUE(engine.Play(h, false));
    audio::AdvanceMilliseconds(1000);
    ASSERT_TRUE(engine.Pause(h));
    // IsActive gives 3 while paused and 1 while playing.
    EXPECT_EQ(engine.IsActive(h), 3);
    audio::AdvanceMilliseconds(500);
    // The 500 ms that pass while paused do not move the position: it stays at 1 s, which is 44100
    // × 4 bytes.
    EXPECT_EQ(engine.PositionText(h), "00:01");
    EXPECT_EQ(engine.GetPosition(h), 44100 * 4);
    ASSERT_TRUE(engine.Play(h, false));
    EXPECT_EQ(engine.IsActive(h), 1);
    EXPECT_EQ(engine.GetPosition(h), 44100 * 4);
    ASSERT_TRUE(engine.Play(h));  // restart by default
    EXPECT_EQ(engine.GetPosition(h), 0);

    // Percent seeking and reading.
    ASSERT_TRUE(engine.SetPositionPercent(h, 50));
    EXPECT_EQ(engine.GetPosition(h), 44100 * 4);
    EXPECT_EQ(engine.GetPositionPercent(h), 50);
    EXPECT_EQ(engine.SecondsToBytes(h, 1.5), 66150 * 4);
    EXPECT_DOUBLE_EQ(engine.BytesToSeconds(h, 66150 * 4), 1.5);
}

TEST_F(AudioEngineTest, ClipBesideASongOnOneDevice) {
    // What a pad does while a song plays: a second stream on the same device, 0.1 louder.
    const std::vector<int16_t> song = audio::DecodeMp3(ReadFixture("tone_cbr.mp3"));
    const std::vector<int16_t> clip = audio::DecodeMp3(ReadFixture("loud_square.mp3"));
    HSTREAM music = engine.CreateStream(Fixture("tone_cbr.mp3"));
    ASSERT_TRUE(engine.SetVolume(music, 0.4f));
    ASSERT_TRUE(engine.Play(music, false));
    // The song has already played 1000 frames before recording starts, so the recording lines up
    // with song sample 2000 onwards, since the decoded samples hold two values per frame.
    audio::AdvanceFrames(1000);

    audio::StartRecording(1);
    HSTREAM effect = engine.CreateStream(Fixture("loud_square.mp3"));
    ASSERT_TRUE(engine.Play(effect, true));
    // The volume is changed after Play but before any frame is mixed, so the whole recording is at
    // 0.5.
    ASSERT_TRUE(engine.SetVolume(effect, 0.5f));
    float volume = 0;
    ASSERT_TRUE(engine.GetVolume(effect, volume));
    EXPECT_FLOAT_EQ(volume, 0.5f);
    audio::AdvanceFrames(2000);
    std::vector<int16_t> mixed = audio::TakeRecording(1);
    // 2000 frames with two samples per frame give 4000 samples.
    ASSERT_EQ(mixed.size(), 4000u);
    for (size_t i = 0; i < mixed.size(); ++i) {
        // Each sample must equal the sum of both streams scaled by their volumes, within one step
        // of rounding.
        double expected = song[2000 + i] * 0.4 + clip[i] * 0.5;
        ASSERT_LE(std::abs(mixed[i] - expected), 1.0) << i;
    }

    // Setting the device up again ends both, and the next set-up of the same device reuses its output.
    int opened = audio::OutputOpenCount();
    ASSERT_TRUE(engine.Free());
    engine.Init(1);
    EXPECT_EQ(audio::OutputOpenCount(), opened);
    EXPECT_EQ(engine.IsActive(music), 0);
    EXPECT_EQ(engine.IsActive(effect), 0);
    // Both streams are invalid after Free, so both texts are the failure text "00:0-1", and they
    // are equal for that reason.
    EXPECT_EQ(engine.PositionText(music), engine.LengthText(music));
}

TEST_F(AudioEngineTest, DefaultDeviceBesideTheChosenOne) {
    // The greeting and farewell set the default device up with every argument at its default.
    ASSERT_TRUE(engine.Free());
    // Device 2 is set up beside device 1 before the default device is.
    ASSERT_TRUE(engine.Init(2));
    ASSERT_TRUE(engine.Init());
    // After the default set-up, the library's current device is 1, the first named device.
    EXPECT_EQ(BASS_GetDevice(), 1u);
    EXPECT_FALSE(engine.Init()) << "already set up";
    ASSERT_TRUE(engine.Free());
    // The second Init(2) succeeds only because Free released device 2 as well.
    EXPECT_TRUE(engine.Init(2)) << "release ended both devices";
}

TEST(OutputDeviceNames, ComeOutAsGbk) {
    // The sound system names devices in UTF-8; the device list shows them as the program's GBK texts.
    audio::UseManualClock({reinterpret_cast<const char*>(u8"扬声器 (USB)"), "HDMI"});
    BASS_DEVICEINFO info;
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_STREQ(info.name, "扬声器 (USB)");
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_STREQ(info.name, "HDMI");
    // Only two names were given, so device 3 does not exist.
    EXPECT_FALSE(BASS_GetDeviceInfo(3, &info));
    audio::Shutdown();
}

// Part 1 is the low byte, 2 the next byte, and 3 the colour shifted right by 16 without a mask,
// while any other part gives 0. For 3351057 = 0x332211 this gives 17, 34 and 51. For -146382 =
// 0xFFFDC432 it gives 0x32 = 50 and 0xC4 = 196, and the arithmetic shift gives -3, so blue is
// negative for negative colours.
TEST_F(AudioEngineTest, ColourComponents) {
    struct Case {
        int colour;
        int red, green, blue;
    };
    const Case cases[] = {
        {3351057, 17, 34, 51}, {65535, 255, 255, 0}, {255, 255, 0, 0},
        {0, 0, 0, 0},          {-1, 255, 255, -1},   {-146382, 50, 196, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(engine.ColourComponent(c.colour, 1), c.red);
        EXPECT_EQ(engine.ColourComponent(c.colour, 2), c.green);
        EXPECT_EQ(engine.ColourComponent(c.colour, 3), c.blue);
        EXPECT_EQ(engine.ColourComponent(c.colour, 4), 0);
    }
}

// A 20 × 50 canvas that records what is drawn on it. Clear drops earlier rectangles, so the rects
// member holds only the last drawing.
class RecordingCanvas : public SpectrumCanvas {
  public:
    struct Rect {
        int x, y, w, h;
        // FillRect stores its one colour in both c1 and c2.
        int32_t c1, c2;
        bool gradient;
    };
    int Width() const override { return 20; }
    int Height() const override { return 50; }
    void Clear() override {
        ++clears;
        rects.clear();
    }
    void FillGradientRect(int x, int y, int w, int h, int32_t c1, int32_t c2) override {
        rects.push_back({x, y, w, h, c1, c2, true});
    }
    void FillRect(int x, int y, int w, int h, int32_t c) override {
        rects.push_back({x, y, w, h, c, c, false});
    }
    // The size is stored as w × 1000 + h, so 20 × 50 is recorded as 20050.
    void Present(int w, int h) override { presented.push_back(w * 1000 + h); }

    int clears = 0;
    std::vector<Rect> rects;
    std::vector<int> presented;
};

// An invalid stream still clears the canvas once, but it draws no rectangle and presents nothing.
TEST_F(AudioEngineTest, SpectrumBarsRiseWithTheSoundAndFallAfterIt) {
    RecordingCanvas canvas;
    engine.DrawSpectrum(canvas, 999);
    EXPECT_EQ(canvas.clears, 1);
    EXPECT_TRUE(canvas.rects.empty()) << "nothing is drawn for an invalid stream";
    EXPECT_TRUE(canvas.presented.empty());

    HSTREAM h = engine.CreateStream(Fixture("loud_square.mp3"));
    ASSERT_TRUE(engine.Play(h));
    audio::AdvanceFrames(4096);
    engine.DrawSpectrum(canvas, h);
    // Width 20 with step 3: bars at x = 1, 4, ..., 19.
    std::vector<RecordingCanvas::Rect> bars;
    std::copy_if(canvas.rects.begin(), canvas.rects.end(), std::back_inserter(bars),
                 [](const auto& r) { return r.gradient; });
    ASSERT_EQ(bars.size(), 7u);
    EXPECT_EQ(bars[0].x, 1);
    EXPECT_EQ(bars[6].x, 19);
    EXPECT_EQ(bars[0].w, 2);
    EXPECT_EQ(bars[0].h, 50);
    EXPECT_EQ(bars[0].c1, 65535);
    EXPECT_EQ(bars[0].c2, 255);
    // The 100 Hz square wave is loud in the low bars: the loudest reaches the top (H - 2) and puts its peak
    // at H; each rectangle of a bar is followed by the one of its peak when the peak is above 2.
    auto tallest = std::min_element(
        canvas.rects.begin(), canvas.rects.end(),
        [](const auto& a, const auto& b) { return a.gradient && (!b.gradient || a.y < b.y); });
    ASSERT_TRUE(tallest->gradient);
    EXPECT_EQ(tallest->y, 2);
    ASSERT_NE(tallest + 1, canvas.rects.end());
    EXPECT_FALSE((tallest + 1)->gradient);
    EXPECT_EQ((tallest + 1)->y, 0);
    EXPECT_EQ((tallest + 1)->h, 1);
    EXPECT_EQ((tallest + 1)->c1, 65535);
    const int tallestX = tallest->x;
    EXPECT_EQ(canvas.presented, std::vector<int>{20050});

    // Silence: bars fall 3 pixels and peaks 1 pixel a call, from the levels the last call left.
    RecordingCanvas quiet;
    // The levels of the last call survive into this call, even though the canvas and the stream
    // are different. The bar falls from 48 to 45, so its top is 50 - 45 = 5, and its peak falls
    // from 50 to 49, so its top is 1.
    HSTREAM silent = engine.CreateStream(Fixture("tone_cbr.mp3"));  // never played: every magnitude is 0
    engine.DrawSpectrum(quiet, silent);
    auto fallen = std::find_if(quiet.rects.begin(), quiet.rects.end(),
                               [&](const auto& r) { return r.gradient && r.x == tallestX; });
    ASSERT_NE(fallen, quiet.rects.end());
    EXPECT_EQ(fallen->y, 50 - (48 - 3));
    ASSERT_NE(fallen + 1, quiet.rects.end());
    EXPECT_EQ((fallen + 1)->y, 50 - (50 - 1));

    // A step of 0 is taken as 1 and still ends.
    RecordingCanvas dense;
    // With a step of 1 there is one bar for each of the 20 columns.
    engine.DrawSpectrum(dense, silent, 1, 2, 3, 0, 1);
    EXPECT_EQ(std::count_if(dense.rects.begin(), dense.rects.end(), [](const auto& r) { return r.gradient; }),
              20);
}

TEST_F(AudioEngineTest, TagsMasterVolumeCpuAndClone) {
    HSTREAM h = engine.CreateStream(Fixture("tone_cbr.mp3"));
    EXPECT_EQ(engine.GetTags(h), "TAGTone");
    ASSERT_TRUE(engine.SetMasterVolume(0.25f));
    EXPECT_FLOAT_EQ(engine.GetMasterVolume(), 0.25f);
    ASSERT_TRUE(engine.Play(h));
    audio::AdvanceMilliseconds(1500);
    EXPECT_GT(engine.GetCpu(), 0.0f) << "a second and a half of mixing takes some time";
    // The copy is a separate object, yet it reads the same handle: at 1.5 s the position text is
    // "00:01".
    std::unique_ptr<AudioEngine> copy = engine.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &engine);
    EXPECT_EQ(copy->PositionText(h), "00:01");
}

// Each visualisation call gives its failure value, and the last error code reads
// BASS_ERROR_NOTAVAIL.
TEST_F(AudioEngineTest, VisualisationPluginsAreNotAvailable) {
    EXPECT_FALSE(engine.SfxInit());
    EXPECT_EQ(engine.SfxPluginCreate("plugin.svp", 0, 100, 100, 0), 0u);
    EXPECT_EQ(engine.SfxPluginCreateW(u"plugin.svp", 0, 100, 100, 0), 0u);
    EXPECT_FALSE(engine.SfxPluginStart(1));
    EXPECT_FALSE(engine.SfxPluginRender(1, 1, 0));
    EXPECT_FALSE(engine.SfxGetWmpPlugin(0, 0));
    EXPECT_FALSE(engine.SfxPluginStop(1));
    EXPECT_EQ(engine.SfxPluginType(1), -1);
    EXPECT_EQ(engine.SfxModuleCount(1), -1);
    EXPECT_EQ(engine.SfxModuleName(1, 0), "");
    EXPECT_FALSE(engine.SfxPluginResize(1, 10, 10));
    EXPECT_FALSE(engine.SfxFree());
    EXPECT_EQ(engine.SfxErrorCode(), BASS_ERROR_NOTAVAIL);
}

}  // namespace
