#pragma once
// Control of the sound layer beside its library-shaped functions (bass.h): which output plays, a manual
// clock for tests, reading back what a device mixed, and an orderly end.
//
// In a test fixture:
//
//     void SetUp() override { sonaro::audio::UseManualClock(); }          // device 1 is a manual output
//     void TearDown() override { sonaro::audio::Shutdown(); }
//     ...
//     BASS_Init(1, 44100, 0, nullptr, nullptr);
//     sonaro::audio::StartRecording(1);
//     HSTREAM h = BASS_StreamCreateFile(false, path, 0, 0, 0);
//     BASS_ChannelPlay(h, false);
//     sonaro::audio::AdvanceMilliseconds(500);      // mixes exactly 22050 frames, on this thread
//     std::vector<int16_t> mixed = sonaro::audio::TakeRecording(1);   // 44100 samples (L, R, L, R, ...)
//
// Everything here may be called from any thread; it is serialised with the library-shaped functions. The
// header stays free of <chrono>, whose texts do not compile in the GBK targets.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/bass.h"

namespace sonaro::audio {

// Output behind the functions of bass.h. Both first end everything as Shutdown() does. The SDL output is the
// default.
void UseSdlOutput();
// A manual clock: nothing plays until AdvanceFrames/AdvanceMilliseconds. Devices 1..N carry the given names
// (UTF-8); device 0 (no sound) is manual as well.
void UseManualClock(std::vector<std::string> deviceNames = {"Manual output"});
bool IsManualClock();

// Manual clock only (no effect otherwise): every started device mixes this much sound now, in blocks of at
// most 1024 frames, on the calling thread. Positions move by exactly this much for every stream that has
// data. As a real output does, a device goes idle after a block in which nothing was left playing, and
// mixes nothing (no block recorded or observed) until a stream of it plays again.
void AdvanceFrames(int64_t frames);
void AdvanceMilliseconds(int64_t milliseconds);  // frames = milliseconds * 44100 / 1000

// What a device mixed (any output): from StartRecording on, every block the device mixes is kept, after
// volumes and saturation, as interleaved stereo samples (an idle device mixes no blocks). TakeRecording hands
// the kept samples over and starts afresh. `device` is the number given to BASS_Init (-1 means 1).
void StartRecording(int device);
std::vector<int16_t> TakeRecording(int device);
void StopRecording(int device);

// Called on the mixing thread with every block a device mixes; keep it short. An empty function removes it.
using MixObserver = std::function<void(int device, const int16_t* samples, int frames)>;
void SetMixObserver(MixObserver observer);

// How many times an output device was physically opened since the process started (the release and set-up
// before every song keep the open output when the device stays the same).
int OutputOpenCount();

// Web streams: bytes downloaded so far (0 for an unknown handle), and a bounded wait on the download.
uint64_t DownloadedBytes(HSTREAM handle);
// True once at least `bytes` are downloaded or the download has ended; false when the bound passes first or
// the handle is unknown.
bool WaitForDownloadedBytes(HSTREAM handle, uint64_t bytes, int64_t boundMilliseconds);
// True once the download has ended (complete, cut short or failed).
bool WaitForDownloadEnd(HSTREAM handle, int64_t boundMilliseconds);

// Tests make web streams' bounds small: the bytes downloaded ahead of playback, and the bytes kept in all
// (past them the stream ends). 0 restores a default.
void SetUrlStreamBounds(std::size_t aheadBytes, std::size_t totalBytes);

// File streams longer than a few hundred KB play at once with an estimated length; a walk on a thread of its
// own makes it exact. True once the length is exact (walked, or the stream played to its end); false when
// the bound passes first or the handle is unknown.
bool WaitForExactLength(HSTREAM handle, int64_t boundMilliseconds);

// Decodes a whole MP3 held in memory into the mixed format, as a stream would play it; empty when it is not
// MP3. For comparing what a device mixed with what a clip holds.
std::vector<int16_t> DecodeMp3(std::string_view bytes);

// Ends every stream, releases every device, closes every output (also those kept open for reuse) and joins
// every thread of the layer. The layer starts again on the next call. Runs at process exit as well.
void Shutdown();

}  // namespace sonaro::audio
