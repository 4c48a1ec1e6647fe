#pragma once
// The player's one audio object: a thin class over the sound library (platform/audio/bass.h). It sets an
// output device up and releases it, opens streams from a file, from bytes or from a web address, plays,
// pauses and stops them, sets their volume, reads and sets byte positions and turns them into minutes and
// seconds and the "MM:SS" texts that the now-playing label and the lyrics timer compare. It keeps no stream
// handles: the callers own them and pass one to every stream operation. Failures are the library's own
// values: 0, false, -1, and the texts "00:0-1" for a handle that is no valid stream.
//
// Texts are GBK.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "services/audio_engine/analyzer_canvas.h"

class AudioEngine {
  public:
    AudioEngine() = default;
    virtual ~AudioEngine() = default;  // releases nothing: the device is released by Free

    virtual std::unique_ptr<AudioEngine> Clone() const;

    virtual bool Init(int device = -1, int frequency = 44100, int flags = 0, int window = 0);
    virtual bool Free();

    // The first source given wins: an existing file, else the bytes, else the web address. 0 on failure and
    // when no source is given.
    virtual HSTREAM CreateStream(const std::string& filePath = "", const std::string& memory = "",
                                 const std::string& url = "", int offset = 0);
    virtual bool Play(HSTREAM handle, bool restart = true);
    virtual bool Pause(HSTREAM handle);
    virtual bool Stop(HSTREAM handle);
    virtual int64_t GetPosition(HSTREAM handle);
    virtual bool SetPosition(HSTREAM handle, int64_t position);
    virtual int64_t GetLength(HSTREAM handle);
    virtual std::string GetTags(HSTREAM handle);
    virtual int IsActive(HSTREAM handle);
    virtual bool FreeStream(HSTREAM handle);
    // Replaces `magnitudes` with 128 values (zeros when the call fails); the library's result.
    virtual int GetFft(HSTREAM handle, std::vector<float>& magnitudes);
    virtual bool SetMasterVolume(float volume);
    virtual float GetMasterVolume();
    virtual bool SetVolume(HSTREAM handle, float volume);
    virtual bool GetVolume(HSTREAM handle, float& volume);
    virtual double BytesToSeconds(HSTREAM handle, int64_t bytes);
    virtual int64_t SecondsToBytes(HSTREAM handle, double seconds);
    virtual int ColourComponent(int colour, int part);
    virtual void DrawSpectrum(SpectrumCanvas& canvas, HSTREAM handle, int barColour1 = 65535,
                              int barColour2 = 255, int peakColour = 65535, int step = 3, int barWidth = 2);
    virtual float GetCpu();
    virtual int SplitMinutesSeconds(double seconds, int part);
    virtual int PositionMinutes(HSTREAM handle);
    virtual int PositionSeconds(HSTREAM handle);
    virtual std::string PositionText(HSTREAM handle);
    virtual int LengthMinutes(HSTREAM handle);
    virtual int LengthSeconds(HSTREAM handle);
    virtual std::string LengthText(HSTREAM handle);
    virtual bool SetPositionPercent(HSTREAM handle, int percent);
    virtual int64_t GetPositionPercent(HSTREAM handle);

    // The visualisation plug-in library these wrap does not exist on this platform, so it never loads: each
    // gives the failure value of the call it wraps (false, 0, -1 or an empty text) and SfxErrorCode says
    // that the library is not available.
    virtual bool SfxInit(int value1 = 0, int value2 = 0);
    virtual uint32_t SfxPluginCreate(const std::string& file, int window, int width, int height, int flags);
    virtual uint32_t SfxPluginCreateW(const std::u16string& file, int window, int width, int height,
                                      int flags);
    virtual bool SfxPluginStart(uint32_t plugin);
    virtual bool SfxPluginRender(uint32_t plugin, HSTREAM handle, int window);
    virtual bool SfxFree();
    virtual bool SfxGetWmpPlugin(int index, int plugin);
    virtual bool SfxPluginStop(uint32_t plugin);
    virtual int SfxErrorCode();
    virtual int SfxPluginType(uint32_t plugin);
    virtual int SfxModuleCount(uint32_t plugin);
    virtual std::string SfxModuleName(uint32_t plugin, int module);
    virtual bool SfxPluginResize(uint32_t plugin, int width, int height);

    // Text of one minutes or seconds number: below 10 (negative numbers too) with a leading "0".
    static std::string TwoDigits(int number);

  private:
    static constexpr int kBars = 128;
    float barLevels_[kBars] = {};
    float peakLevels_[kBars] = {};
};

// The program's one instance, `gAudioEngine`, lives in the player's global state: created with it at program
// entry and released by the exit routine.
