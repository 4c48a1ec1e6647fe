#pragma once
// The sound library's functions as the player calls them: output devices, MP3 streams from a file, from
// memory or from a web address, playback, volume, byte positions. Names, numbering, return values and failure
// values follow that library, so the code above reads as it would against it:
//  - a function that can fail returns false, 0 or -1 (as a 64-bit value: all bits set) and leaves the reason
//    for BASS_ErrorGetCode() (per thread);
//  - stream handles only ever grow and are never reused; a freed or unknown handle fails with
//    BASS_ERROR_HANDLE;
//  - BASS_Free() releases every device, ends every stream and joins every thread of this layer.
//
// Every stream decodes into one format: 44100 Hz, stereo, signed 16-bit (4 bytes a frame, 176400 bytes a
// second). Positions and lengths count bytes of that format. The length of a stream whose data is all here
// is exact from the start; a web stream reports an estimate until its download ends; a stream that plays to
// its end reports a position equal to its length.
//
// Texts are GBK (file paths, device names). Devices: 0 is the "no sound" device (it plays in real time,
// with no output), 1 is the system's default output, 2 and up are the outputs the sound system lists.
// See audio_control.h for choosing the output behind these functions (the program's, or a manual clock).
#include <cstdint>

using HSTREAM = uint32_t;
using QWORD = uint64_t;

struct BASS_DEVICEINFO {
    const char* name = nullptr;    // GBK; stays valid for the life of the process
    const char* driver = nullptr;  // the sound system's driver name
    uint32_t flags = 0;            // BASS_DEVICE_*
};

// Device flags.
inline constexpr uint32_t BASS_DEVICE_ENABLED = 1;
inline constexpr uint32_t BASS_DEVICE_DEFAULT = 2;
inline constexpr uint32_t BASS_DEVICE_INIT = 4;

// Channel states (BASS_ChannelIsActive).
inline constexpr uint32_t BASS_ACTIVE_STOPPED = 0;
inline constexpr uint32_t BASS_ACTIVE_PLAYING = 1;
inline constexpr uint32_t BASS_ACTIVE_STALLED = 2;
inline constexpr uint32_t BASS_ACTIVE_PAUSED = 3;

inline constexpr uint32_t BASS_POS_BYTE = 0;
inline constexpr uint32_t BASS_ATTRIB_VOL = 2;
inline constexpr uint32_t BASS_TAG_ID3 = 0;
inline constexpr uint32_t BASS_DATA_FFT256 = 0x80000000u;

// Error codes (BASS_ErrorGetCode).
inline constexpr int BASS_OK = 0;
inline constexpr int BASS_ERROR_MEM = 1;
inline constexpr int BASS_ERROR_FILEOPEN = 2;
inline constexpr int BASS_ERROR_DRIVER = 3;
inline constexpr int BASS_ERROR_HANDLE = 5;
inline constexpr int BASS_ERROR_FORMAT = 6;
inline constexpr int BASS_ERROR_POSITION = 7;
inline constexpr int BASS_ERROR_INIT = 8;
inline constexpr int BASS_ERROR_ALREADY = 14;
inline constexpr int BASS_ERROR_ILLTYPE = 19;
inline constexpr int BASS_ERROR_ILLPARAM = 20;
inline constexpr int BASS_ERROR_DEVICE = 23;
inline constexpr int BASS_ERROR_NOPLAY = 24;
inline constexpr int BASS_ERROR_NOTAVAIL = 37;
inline constexpr int BASS_ERROR_TIMEOUT = 40;
inline constexpr int BASS_ERROR_FILEFORM = 41;
inline constexpr int BASS_ERROR_PROTOCOL = 48;
inline constexpr int BASS_ERROR_UNKNOWN = -1;

// The failure value of the 64-bit position functions.
inline constexpr QWORD BASS_QWORD_FAIL = ~QWORD{0};

// Devices.
bool BASS_GetDeviceInfo(uint32_t device, BASS_DEVICEINFO* info);
// Sets a device up and makes it the current one. device -1 means the default device (1). The frequency,
// flags, window and class identifier are accepted as given; the mixer always runs at 44100 Hz stereo.
// False with BASS_ERROR_ALREADY when the device is set up already, BASS_ERROR_DEVICE for a device that does
// not exist, BASS_ERROR_DRIVER when the output cannot be opened.
bool BASS_Init(int device, uint32_t freq, uint32_t flags, void* win, const void* clsid);
// Releases every device that is set up and ends every stream (their handles fail from now on). False with
// BASS_ERROR_INIT when no device is set up.
bool BASS_Free();
// The current device; -1 (all bits set) with BASS_ERROR_INIT when none.
uint32_t BASS_GetDevice();
// Master volume of the current device, 0 to 1; BASS_GetVolume gives -1 on failure.
bool BASS_SetVolume(float volume);
float BASS_GetVolume();
// Share of real time (percent) spent mixing and decoding.
float BASS_GetCPU();
int BASS_ErrorGetCode();

// Streams. The stream belongs to the current device. File: `file` is a GBK path when `mem` is false (as the
// file layer reads paths: "\Sound\x.mp3" lies under the program folder, "/..." is absolute), else a pointer
// to `length` bytes (copied: the caller may free them at once). `offset` skips that many bytes of
// the data. URL: http and https only; the call returns once the stream can play (or fails, or times out)
// while the rest downloads in the background. 0 on failure.
HSTREAM BASS_StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, uint32_t flags);
HSTREAM BASS_StreamCreateURL(const char* url, uint32_t offset, uint32_t flags);
bool BASS_StreamFree(HSTREAM handle);

// Playback.
bool BASS_ChannelPlay(HSTREAM handle, bool restart);
bool BASS_ChannelPause(HSTREAM handle);
bool BASS_ChannelStop(HSTREAM handle);
uint32_t BASS_ChannelIsActive(HSTREAM handle);

// Attributes: only BASS_ATTRIB_VOL; 0 is silent, 1 full, above 1 amplifies (the mix saturates).
bool BASS_ChannelSetAttribute(HSTREAM handle, uint32_t attrib, float value);
bool BASS_ChannelGetAttribute(HSTREAM handle, uint32_t attrib, float* value);

// Positions in bytes (mode BASS_POS_BYTE only). SetPosition rounds down to a whole frame.
QWORD BASS_ChannelGetLength(HSTREAM handle, uint32_t mode);
QWORD BASS_ChannelGetPosition(HSTREAM handle, uint32_t mode);
bool BASS_ChannelSetPosition(HSTREAM handle, QWORD pos, uint32_t mode);
// Negative (-1) on failure, also for the failure value of a position as input.
double BASS_ChannelBytes2Seconds(HSTREAM handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(HSTREAM handle, double seconds);

// The ID3v1 block (128 bytes, followed by a zero byte) at the end of the stream's data; nullptr when the data
// has none or is not all here yet.
const char* BASS_ChannelGetTags(HSTREAM handle, uint32_t tags);
// BASS_DATA_FFT256 only: 128 magnitudes of the last 256 frames the stream played (1.0 = a full-scale sine).
// Returns the bytes of sound data used (1024), or -1.
int32_t BASS_ChannelGetData(HSTREAM handle, void* buffer, uint32_t length);
