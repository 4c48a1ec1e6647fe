#pragma once
// One stream of the sound layer: its compressed data (all here, growing while it downloads, or read from its
// file as it plays), its decoder, its play state, position, volume and the last frames it played. Every
// member is guarded by the layer's lock; a download appends to `source` under that lock too.
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/url_download.h"

namespace sonaro::audio {

struct StreamSource {
    StreamSource() = default;
    StreamSource(const StreamSource&) = delete;
    StreamSource& operator=(const StreamSource&) = delete;
    ~StreamSource() {
        if (fd >= 0) {
            close(fd);
        }
    }

    std::vector<unsigned char> bytes;
    bool complete = true;    // no more bytes will come
    bool failed = false;     // the download gave no usable answer
    int64_t announced = -1;  // bytes the server announced, -1 when unknown
    bool scanned = false;    // `scan` walked the complete data
    Mp3Scan scan;
    std::atomic<std::size_t> consumed{0};  // bytes the decoder has taken in, for the download's bound

    // A file stream keeps no bytes here: the decoder reads `fileSize` bytes of the open file from `fileBase`
    // on as it plays.
    int fd = -1;
    off_t fileBase = 0;
    std::size_t fileSize = 0;

    const unsigned char* Data() const { return fd >= 0 ? nullptr : bytes.data(); }
    std::size_t Available() const { return fd >= 0 ? fileSize : bytes.size(); }
};

// Work on a thread of its own for one stream (the walk of a file for its exact length). The destructor asks
// it to stop and joins it; the work looks at `cancel` often.
class StreamWorker {
  public:
    explicit StreamWorker(std::function<void(const std::atomic<bool>& cancel)> work)
        : thread_([this, work = std::move(work)] { work(cancel_); }) {}
    ~StreamWorker() {
        cancel_.store(true);
        thread_.join();
    }
    StreamWorker(const StreamWorker&) = delete;
    StreamWorker& operator=(const StreamWorker&) = delete;

  private:
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

class Stream {
  public:
    enum class State { kStopped, kPlaying, kPaused };

    Stream(HSTREAM handle, int device, std::shared_ptr<StreamSource> source);
    ~Stream();  // a download or worker still running is cancelled and joined first

    HSTREAM handle() const { return handle_; }
    void SetHandle(HSTREAM handle) { handle_ = handle; }
    int device() const { return device_; }
    StreamSource& source() { return *source_; }
    std::shared_ptr<StreamSource> SourcePointer() const { return source_; }
    Mp3Decoder& decoder() { return decoder_; }
    void SetDownload(std::unique_ptr<UrlDownload> download) { download_ = std::move(download); }
    void SetWorker(std::unique_ptr<StreamWorker> worker) { worker_ = std::move(worker); }

    // Opens the decoder on the data there is; false when the data holds no MP3 frame.
    bool Prepare();

    // Decodes the next `frames` frames for the mixer (fewer when data is missing or the stream ends).
    int Produce(int16_t* out, int frames);

    bool Play(bool restart);
    int Pause();  // BASS_OK or the error code
    void Stop() { state_ = State::kStopped; }
    uint32_t ActiveState() const;

    int64_t PositionFrames() const { return position_; }
    bool HasEnded() const { return endFrames_ >= 0; }
    int64_t LengthFrames();
    bool SeekFrames(int64_t frame);

    float volume = 1.0f;

    // ID3v1 block followed by a zero byte; nullptr when there is none (yet).
    const char* Id3Block();
    // 128 magnitudes of the last 256 frames played.
    void Fft256(float* magnitudes) const;

  private:
    void Remember(const int16_t* frames, int count);

    HSTREAM handle_;
    int device_;
    std::shared_ptr<StreamSource> source_;
    std::unique_ptr<UrlDownload> download_;
    std::unique_ptr<StreamWorker> worker_;
    Mp3Decoder decoder_;
    bool indexApplied_ = false;

    State state_ = State::kStopped;
    bool ended_ = false;              // played to the end of its data
    bool starved_ = false;            // the last mix ran out of downloaded data
    std::size_t starvedAtBytes_ = 0;  // bytes there were when it ran out
    int64_t position_ = 0;            // frames played
    int64_t endFrames_ = -1;          // the exact length once the end was reached

    static constexpr int kHistory = 256;
    std::array<float, kHistory> history_{};
    int historyNext_ = 0;

    std::string id3_;
};

}  // namespace sonaro::audio
