#pragma once
// MP3 decoding with libmpg123 into the mixed format (44100 Hz, stereo, signed 16-bit). The decoder is fed
// from a byte buffer that may still be growing (a download), so it never blocks: it reports when it needs
// data that is not here yet.
#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

namespace sonaro::audio {

// The result of walking every frame of complete MP3 data: the exact length in frames of the mixed format
// (-1 when the data holds no audio), and the frame index that makes seeking exact.
struct Mp3Scan {
    int64_t frames = -1;
    std::vector<off_t> index;
    off_t indexStep = 0;
};
Mp3Scan ScanMp3(const unsigned char* data, std::size_t size);
// The same walk over `size` bytes of an open file from byte `base` on, read as it goes; ends early (with no
// result) once `cancel` is set.
Mp3Scan ScanMp3File(int fd, off_t base, std::size_t size, const std::atomic<bool>* cancel);

class Mp3Decoder {
  public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    enum class Status { kOk, kNeedData, kEnd };

    // Feeds what is new in `data[0, available)` and looks for the stream's format. True once the first frame
    // header is found.
    // The search gives up (false) when no frame starts within the first kFormatSearchBytes after a leading
    // ID3v2 tag: a large file of zeros or other junk is refused at once instead of being read through.
    bool FindFormat(const unsigned char* data, std::size_t available);
    static constexpr std::size_t kFormatSearchBytes = 256 * 1024;
    std::size_t Fed() const { return fed_; }  // input bytes taken in so far
    bool FormatSearchGaveUp() const { return !formatKnown_ && fed_ >= searchLimit_; }

    // Reads the input from an open file (from byte `base` on) instead of the `data` the calls give, which
    // is then nullptr; `available` is the stream's size in the file. The file is read as the decoder goes.
    void UseFile(int fd, off_t base) {
        fd_ = fd;
        base_ = base;
    }

    // Starts again from the first byte with a fresh decoder (so the start is trimmed exactly as on the first
    // play), with the frame index of a scan when there is one. True when the format is found again.
    bool Restart(const unsigned char* data, std::size_t available, const Mp3Scan* scan);

    // Decodes up to `frames` frames into `out`. `complete` says whether `available` is all the data there
    // will be. Returns the frames decoded; `status` says why fewer came (kNeedData: wait for more bytes;
    // kEnd: the data is used up).
    int Decode(const unsigned char* data, std::size_t available, bool complete, int16_t* out, int frames,
               Status* status);

    // Moves to a frame of the decoded output; the input is fed again from where that frame's data starts.
    // Returns the frame reached, or -1 when it cannot (the data there is not here yet, or no format yet);
    // then the decoder goes back to `currentFrame`.
    int64_t Seek(int64_t frame, int64_t currentFrame, std::size_t available, bool complete);

    // The decoder's estimate of the length in frames (from an information header, or the bit rate and the
    // announced size); -1 when it has none.
    int64_t EstimatedFrames();
    void SetAnnouncedSize(int64_t bytes);

  private:
    void Close();
    // Feeds the next piece of input; false when there is none (the file ended early).
    bool FeedNext(const unsigned char* data, std::size_t available);

    mpg123_handle_struct* handle_ = nullptr;
    int64_t announced_ = -1;
    std::size_t fed_ = 0;
    bool formatKnown_ = false;
    std::size_t searchLimit_ = kFormatSearchBytes;
    int fd_ = -1;
    off_t base_ = 0;
    std::array<unsigned char, 16384> piece_{};
};

}  // namespace sonaro::audio
