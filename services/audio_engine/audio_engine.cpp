/*
 * Each method wraps one sound-library call, casting the library's unsigned byte counts to signed
 * values so that the all-ones failure value reads as -1. The time texts are built on top of these
 * wrappers: a byte position becomes seconds through the library, then SplitMinutesSeconds and
 * TwoDigits produce "MM:SS". The only state the object keeps is the per-bar level and peak arrays,
 * which DrawSpectrum carries from one frame to the next.
 */
#include "services/audio_engine/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "platform/files/files.h"

namespace {

// A value whose fraction lies within 1e-12 of the next whole number counts as that number.
double SnapToWhole(double value) {
    // For example, 59.9999999999999 snaps to 60, while 59.5 and 60 come back unchanged.
    double next = std::ceil(value);
    return (next != value && next - value < 1e-12) ? next : value;
}

// This division rounds toward minus infinity, whereas C++ division truncates toward zero. For
// example, -1 / 65536 gives 0, and the remainder test turns it into -1. It assumes a positive
// divisor, which every caller passes.
int64_t FloorDivide(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

}  // namespace

// The bar and peak levels are copied too, so the copy's spectrum carries on from the same heights.
std::unique_ptr<AudioEngine> AudioEngine::Clone() const {
    return std::make_unique<AudioEngine>(*this);
}

bool AudioEngine::Init(int device, int frequency, int flags, int window) {
    // The window number is widened to the pointer-sized handle the library takes, so 0 passes a
    // null window.
    return BASS_Init(device, static_cast<uint32_t>(frequency), static_cast<uint32_t>(flags),
                     reinterpret_cast<void*>(static_cast<intptr_t>(window)), nullptr);
}

bool AudioEngine::Free() {
    return BASS_Free();
}

HSTREAM AudioEngine::CreateStream(const std::string& filePath, const std::string& memory,
                                  const std::string& url, int offset) {
    if (filePath.empty() && memory.empty() && url.empty()) {
        return 0;
    }
    // A negative offset is clamped to 0, so the stream starts at the beginning.
    QWORD start = static_cast<QWORD>(std::max(offset, 0));
    // A path that names no existing file does not fail the call: it falls through to the bytes,
    // and then to the address.
    if (!filePath.empty() && files::FileExists(filePath)) {
        return BASS_StreamCreateFile(false, filePath.c_str(), start, 0, 0);
    }
    if (!memory.empty()) {
        // The library reads the string's buffer in place, so `memory` must stay alive and
        // unchanged for as long as the stream exists.
        return BASS_StreamCreateFile(true, memory.data(), start, memory.size(), 0);
    }
    if (!url.empty()) {
        return BASS_StreamCreateURL(url.c_str(), static_cast<uint32_t>(start), 0);
    }
    return 0;
}

bool AudioEngine::Play(HSTREAM handle, bool restart) {
    // Handle 0, which CreateStream returns on failure, is refused before the library ever sees it.
    return handle != 0 && BASS_ChannelPlay(handle, restart);
}
bool AudioEngine::Pause(HSTREAM handle) {
    return BASS_ChannelPause(handle);
}
bool AudioEngine::Stop(HSTREAM handle) {
    return BASS_ChannelStop(handle);
}

int64_t AudioEngine::GetPosition(HSTREAM handle) {
    return static_cast<int64_t>(BASS_ChannelGetPosition(handle, BASS_POS_BYTE));
}

bool AudioEngine::SetPosition(HSTREAM handle, int64_t position) {
    return BASS_ChannelSetPosition(handle, static_cast<QWORD>(position), BASS_POS_BYTE);
}

int64_t AudioEngine::GetLength(HSTREAM handle) {
    return static_cast<int64_t>(BASS_ChannelGetLength(handle, BASS_POS_BYTE));
}

std::string AudioEngine::GetTags(HSTREAM handle) {
    // The copy ends at the first zero byte of the returned block.
    const char* block = BASS_ChannelGetTags(handle, BASS_TAG_ID3);
    return block != nullptr ? std::string(block) : std::string();
}

int AudioEngine::IsActive(HSTREAM handle) {
    // This returns the library's activity code; the skin window treats 1 as playing.
    return static_cast<int>(BASS_ChannelIsActive(handle));
}
bool AudioEngine::FreeStream(HSTREAM handle) {
    return BASS_StreamFree(handle);
}

int AudioEngine::GetFft(HSTREAM handle, std::vector<float>& magnitudes) {
    // The data goes into a fresh buffer that is then moved out, so `magnitudes` always ends up 128
    // values long, even when the call fails.
    std::vector<float> fresh(128, 0.0f);
    int result = BASS_ChannelGetData(handle, fresh.data(), BASS_DATA_FFT256);
    magnitudes = std::move(fresh);
    return result;
}

bool AudioEngine::SetMasterVolume(float volume) {
    return BASS_SetVolume(volume);
}
float AudioEngine::GetMasterVolume() {
    return BASS_GetVolume();
}
bool AudioEngine::SetVolume(HSTREAM handle, float volume) {
    return BASS_ChannelSetAttribute(handle, BASS_ATTRIB_VOL, volume);
}
bool AudioEngine::GetVolume(HSTREAM handle, float& volume) {
    return BASS_ChannelGetAttribute(handle, BASS_ATTRIB_VOL, &volume);
}

double AudioEngine::BytesToSeconds(HSTREAM handle, int64_t bytes) {
    return BASS_ChannelBytes2Seconds(handle, static_cast<QWORD>(bytes));
}

int64_t AudioEngine::SecondsToBytes(HSTREAM handle, double seconds) {
    return static_cast<int64_t>(BASS_ChannelSeconds2Bytes(handle, seconds));
}

int AudioEngine::ColourComponent(int colour, int part) {
    // Splits the value into bytes by floor division; part 1 is the low byte, part 2 the middle and
    // part 3 the high, and any other part gives 0. For example, 65535 gives hi 0, mid 255, lo 255,
    // while -1 gives hi -1, mid 255, lo 255.
    int64_t hi = FloorDivide(colour, 65536);
    int64_t mid = FloorDivide(colour - hi * 65536, 256);
    int64_t lo = colour - hi * 65536 - mid * 256;
    switch (part) {
        case 1:
            return static_cast<int>(lo);
        case 2:
            return static_cast<int>(mid);
        case 3:
            return static_cast<int>(hi);
        default:
            return 0;
    }
}

void AudioEngine::DrawSpectrum(SpectrumCanvas& canvas, HSTREAM handle, int barColour1, int barColour2,
                               int peakColour, int step, int barWidth) {
    canvas.Clear();
    float magnitudes[kBars] = {};
    if (BASS_ChannelGetData(handle, magnitudes, BASS_DATA_FFT256) == -1) {
        return;
    }
    const int width = canvas.Width();
    const int height = canvas.Height();
    step = std::max(step, 1);  // a step of 0 or less would never leave the loop
    int bar = 0;
    // Bars start at x = 1 and sit `step` pixels apart. A canvas narrower than 1 + 127 * step
    // therefore shows fewer than 128 bars, and the unused slots keep their old levels.
    for (int x = 1; x <= width && bar < kBars; x += step) {
        float& level = barLevels_[bar];
        float& peak = peakLevels_[bar];
        // The magnitude is scaled by ten times the height and truncated: with a height of 100, a
        // magnitude of 0.05 gives 50.
        float v = std::trunc(magnitudes[bar] * static_cast<float>(height) * 10.0f);
        ++bar;
        // A rising bar jumps straight to its new level, and its peak is pushed 2 above the level
        // once the level passes it. A falling bar sinks 3 per frame and its peak 1. For example,
        // level 20, peak 10 and v 50 give level 50 and peak 52; a following frame with v 0 gives
        // level 47 and peak 51.
        if (v > level) {
            level = v;
            if (level > height - 2) {
                level = static_cast<float>(height - 2);
                peak = static_cast<float>(height);
            }
            if (level > peak + 2) {
                peak = level + 2;
            }
        } else {
            level -= 3;
            peak -= 1;
            // The floor of 1 keeps every bar at least one pixel tall. The peak has no floor and is
            // drawn only while it is above 2.
            if (level < 1) {
                level = 1;
            }
        }
        canvas.FillGradientRect(x, height - static_cast<int>(level), barWidth, height, barColour1,
                                barColour2);
        if (peak > 2) {
            canvas.FillRect(x, height - static_cast<int>(peak), barWidth, 1, peakColour);
        }
    }
    canvas.Present(width, height);
}

float AudioEngine::GetCpu() {
    return BASS_GetCPU();
}

// Part 0 gives whole minutes; any other part gives the seconds within the minute. For example,
// 125.4 gives 2 and 5, and 119.99999999999997 snaps to 120 first and so gives 2 and 0.
int AudioEngine::SplitMinutesSeconds(double seconds, int part) {
    // Snapping the whole value first keeps a value just below a minute from reading as 60 seconds.
    double value = SnapToWhole(seconds);
    if (part == 0) {
        return static_cast<int>(std::trunc(SnapToWhole(value / 60.0)));
    }
    return static_cast<int>(std::trunc(SnapToWhole(std::fmod(value, 60.0))));
}

int AudioEngine::PositionMinutes(HSTREAM handle) {
    return SplitMinutesSeconds(BytesToSeconds(handle, GetPosition(handle)), 0);
}
int AudioEngine::PositionSeconds(HSTREAM handle) {
    return SplitMinutesSeconds(BytesToSeconds(handle, GetPosition(handle)), 1);
}
int AudioEngine::LengthMinutes(HSTREAM handle) {
    return SplitMinutesSeconds(BytesToSeconds(handle, GetLength(handle)), 0);
}
int AudioEngine::LengthSeconds(HSTREAM handle) {
    return SplitMinutesSeconds(BytesToSeconds(handle, GetLength(handle)), 1);
}

std::string AudioEngine::TwoDigits(int number) {
    // For example, 5 gives "05", 12 gives "12", -1 gives "0-1", and a three-digit number is not
    // cut.
    return number < 10 ? "0" + std::to_string(number) : std::to_string(number);
}

std::string AudioEngine::PositionText(HSTREAM handle) {
    return TwoDigits(PositionMinutes(handle)) + ":" + TwoDigits(PositionSeconds(handle));
}

std::string AudioEngine::LengthText(HSTREAM handle) {
    return TwoDigits(LengthMinutes(handle)) + ":" + TwoDigits(LengthSeconds(handle));
}

bool AudioEngine::SetPositionPercent(HSTREAM handle, int percent) {
    // The byte offset is truncated: a length of 1,000,000 at 37 percent seeks to byte 370,000.
    return SetPosition(
        handle, static_cast<int64_t>(std::trunc(static_cast<double>(GetLength(handle)) * percent / 100.0)));
}

int64_t AudioEngine::GetPositionPercent(HSTREAM handle) {
    int64_t position = GetPosition(handle);
    int64_t length = GetLength(handle);
    // No valid stream (or no length yet): the failure value, not a made-up share.
    if (position < 0 || length <= 0) {
        return -1;
    }
    // The share is truncated, so 999,999 of 1,000,000 bytes reads 99, and 100 appears only at the
    // very end.
    return static_cast<int64_t>(
        std::trunc(static_cast<double>(position) / static_cast<double>(length) * 100.0));
}

// The visualisation plug-in library is not on this platform; every wrapper answers as a library that could
// not be loaded would.
bool AudioEngine::SfxInit(int, int) {
    return false;
}
uint32_t AudioEngine::SfxPluginCreate(const std::string&, int, int, int, int) {
    return 0;
}
uint32_t AudioEngine::SfxPluginCreateW(const std::u16string&, int, int, int, int) {
    return 0;
}
bool AudioEngine::SfxPluginStart(uint32_t) {
    return false;
}
bool AudioEngine::SfxPluginRender(uint32_t, HSTREAM, int) {
    return false;
}
bool AudioEngine::SfxFree() {
    return false;
}
bool AudioEngine::SfxGetWmpPlugin(int, int) {
    return false;
}
bool AudioEngine::SfxPluginStop(uint32_t) {
    return false;
}
int AudioEngine::SfxErrorCode() {
    return BASS_ERROR_NOTAVAIL;
}
int AudioEngine::SfxPluginType(uint32_t) {
    return -1;
}
int AudioEngine::SfxModuleCount(uint32_t) {
    return -1;
}
std::string AudioEngine::SfxModuleName(uint32_t, int) {
    return "";
}
bool AudioEngine::SfxPluginResize(uint32_t, int, int) {
    return false;
}
