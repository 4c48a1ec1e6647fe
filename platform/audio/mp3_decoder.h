#pragma once
// MP3 decoding with libmpg123 into the mixed format (44100 Hz, stereo, signed 16-bit). The decoder is fed
// from a byte buffer that may still be growing (a download), so it never blocks: it reports when it needs
// data that is not here yet.
#include <sys/types.h>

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

class Mp3Decoder {
  public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    enum class Status { kOk, kNeedData, kEnd };

    // Feeds what is new in `data[0, available)` and looks for the stream's format. True once the first frame
    // header is found.
    bool FindFormat(const unsigned char* data, std::size_t available);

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

    mpg123_handle_struct* handle_ = nullptr;
    int64_t announced_ = -1;
    std::size_t fed_ = 0;
    bool formatKnown_ = false;
};

}  // namespace sonaro::audio
