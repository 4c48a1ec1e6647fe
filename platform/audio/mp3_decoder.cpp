/*
 * Decodes MP3 with libmpg123 into the fixed mixed format, either in one full pass or piece by
 * piece. Every mpg123 handle is made by NewHandle, so all output is 44100 Hz stereo signed 16-bit.
 * ScanMp3 and ScanMp3File walk complete data through custom read and seek callbacks, over memory
 * or pread on a file, and give the exact length and seek index. Mp3Decoder works in feed mode:
 * FeedNext pushes the next chunk, from the caller's buffer or from the file set by UseFile, and
 * fed_ records how far the input has gone. FindFormat must succeed before Seek or EstimatedFrames
 * give anything but -1.
 */
#include "platform/audio/mp3_decoder.h"

#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/output.h"

namespace sonaro::audio {
namespace {

// Most bytes handed to mpg123 per FeedNext; it equals the size of piece_, so one file read can
// fill a whole chunk.
constexpr std::size_t kFeedChunk = 16384;

// Every handle decodes to the one mixed format, quietly; mpg123 resamples other rates and doubles mono.
mpg123_handle* NewHandle() {
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (h == nullptr) {
        return nullptr;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears every accepted output format, so the single format set on the next line is the only
    // one mpg123 may produce.
    mpg123_format_none(h);
    mpg123_format(h, kSampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

mpg123_ssize_t ReadMemory(void* handle, void* out, size_t count) {
    auto* r = static_cast<MemoryReader*>(handle);
    // The reader keeps pos at or below size, so this never wraps; returning 0 tells mpg123 the
    // data has ended.
    std::size_t n = std::min(count, r->size - r->pos);
    if (n == 0) {
        return 0;
    }
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
    return static_cast<mpg123_ssize_t>(n);
}

// A seek of the decoder inside `size` bytes, from the reader's position `pos`; -1 outside them.
off_t SeekWithin(std::size_t& pos, std::size_t size, off_t offset, int whence) {
    // Example: SEEK_END with offset -128 and size 1000 gives 872; a target below 0 or past size
    // returns -1 and leaves pos unchanged.
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(pos)
                                      : static_cast<off_t>(size);
    off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(size)) {
        return -1;
    }
    pos = static_cast<std::size_t>(target);
    return target;
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(handle);
    return SeekWithin(r->pos, r->size, offset, whence);
}

struct FileReader {
    int fd;
    off_t base;
    std::size_t size;
    const std::atomic<bool>* cancel;
    std::size_t pos = 0;
};

mpg123_ssize_t ReadFile(void* handle, void* out, size_t count) {
    auto* r = static_cast<FileReader*>(handle);
    // Checked before every read: -1 makes the read fail, which stops mpg123_scan early.
    if (r->cancel != nullptr && r->cancel->load()) {
        return -1;
    }
    std::size_t n = std::min(count, r->size - r->pos);
    if (n == 0) {
        return 0;
    }
    // pread reads at an explicit offset, relative to base, and leaves the descriptor's own file
    // offset unchanged.
    ssize_t got = pread(r->fd, out, n, r->base + static_cast<off_t>(r->pos));
    if (got < 0) {
        return -1;
    }
    r->pos += static_cast<std::size_t>(got);
    return got;
}

off_t SeekFile(void* handle, off_t offset, int whence) {
    auto* r = static_cast<FileReader*>(handle);
    return SeekWithin(r->pos, r->size, offset, whence);
}

// Walks every frame through a reader that `open` has set up on `h`.
template <typename Open>
Mp3Scan Scan(Open open) {
    Mp3Scan result;
    mpg123_handle* h = NewHandle();
    if (h == nullptr) {
        return result;
    }
    // mpg123_scan reads every frame, so mpg123_length is exact afterwards; a length of 0 or less
    // is stored as -1.
    if (open(h) && mpg123_scan(h) == MPG123_OK) {
        off_t length = mpg123_length(h);
        result.frames = length > 0 ? static_cast<int64_t>(length) : -1;
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        if (result.frames > 0 && mpg123_index(h, &offsets, &step, &fill) == MPG123_OK && fill > 0) {
            // Copies the index out of the handle's memory before mpg123_delete frees it.
            result.index.assign(offsets, offsets + fill);
            result.indexStep = step;
        }
    }
    mpg123_close(h);
    mpg123_delete(h);
    return result;
}

}  // namespace

Mp3Scan ScanMp3(const unsigned char* data, std::size_t size) {
    MemoryReader reader{data, size};
    // The reader lives on this stack frame; Scan has finished with it before this function
    // returns.
    return Scan([&](mpg123_handle* h) {
        return mpg123_replace_reader_handle(h, ReadMemory, SeekMemory, nullptr) == MPG123_OK &&
               mpg123_open_handle(h, &reader) == MPG123_OK;
    });
}

Mp3Scan ScanMp3File(int fd, off_t base, std::size_t size, const std::atomic<bool>* cancel) {
    FileReader reader{fd, base, size, cancel};
    Mp3Scan result = Scan([&](mpg123_handle* h) {
        return mpg123_replace_reader_handle(h, ReadFile, SeekFile, nullptr) == MPG123_OK &&
               mpg123_open_handle(h, &reader) == MPG123_OK;
    });
    // Cancel is checked again, because a scan that the cancelled read cut short could still return
    // a partial result.
    if (cancel != nullptr && cancel->load()) {
        return {};
    }
    return result;
}

Mp3Decoder::Mp3Decoder() {
    handle_ = NewHandle();
    // Feed mode: input arrives only through mpg123_feed. On failure handle_ stays null, and Decode
    // then reports kEnd.
    if (handle_ != nullptr && mpg123_open_feed(handle_) != MPG123_OK) {
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
}

Mp3Decoder::~Mp3Decoder() {
    Close();
}

void Mp3Decoder::Close() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
}

bool Mp3Decoder::Restart(const unsigned char* data, std::size_t available, const Mp3Scan* scan) {
    Close();
    // Input is fed again from byte 0, and the ID3-based search limit is worked out again.
    fed_ = 0;
    formatKnown_ = false;
    searchLimit_ = kFormatSearchBytes;
    handle_ = NewHandle();
    if (handle_ == nullptr || mpg123_open_feed(handle_) != MPG123_OK) {
        Close();
        return false;
    }
    // announced_ outlives Close, so the new handle can still estimate the length from the size.
    if (announced_ > 0) {
        mpg123_set_filesize(handle_, static_cast<off_t>(announced_));
    }
    if (!FindFormat(data, available)) {
        return false;
    }
    if (scan != nullptr && !scan->index.empty()) {
        std::vector<off_t> index = scan->index;
        // A copy of the index is handed to mpg123, and the scan's own vector stays as it was.
        mpg123_set_index(handle_, index.data(), scan->indexStep, index.size());
    }
    return true;
}

bool Mp3Decoder::FindFormat(const unsigned char* data, std::size_t available) {
    if (handle_ == nullptr) {
        return false;
    }
    while (!formatKnown_) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        int r = mpg123_getformat(handle_, &rate, &channels, &encoding);
        if (r == MPG123_OK) {
            formatKnown_ = true;
            break;
        }
        // Without an ID3 tag the limit is 262144 bytes, which is 16 chunks of 16384. A false
        // result while fewer bytes are fed and the data is still growing means the caller should
        // call again with more data.
        if (r != MPG123_NEED_MORE || fed_ >= available || fed_ >= searchLimit_ ||
            !FeedNext(data, available)) {
            return false;
        }
    }
    return true;
}

bool Mp3Decoder::FeedNext(const unsigned char* data, std::size_t available) {
    // Callers feed only while fed_ < available, so this subtraction stays positive.
    std::size_t n = std::min(kFeedChunk, available - fed_);
    const unsigned char* piece = nullptr;
    if (fd_ < 0) {
        piece = data + fed_;
    } else {
        ssize_t got = pread(fd_, piece_.data(), std::min(n, piece_.size()), base_ + static_cast<off_t>(fed_));
        // Zero or an error means the file holds fewer bytes than `available` claims.
        if (got <= 0) {
            return false;
        }
        n = static_cast<std::size_t>(got);
        piece = piece_.data();
    }
    if (fed_ == 0 && n >= 10 && std::memcmp(piece, "ID3", 3) == 0) {
        // A leading ID3v2 tag (pictures can make it megabytes long) does not count against the search.
        std::size_t tag = (std::size_t{piece[6] & 0x7Fu} << 21) | (std::size_t{piece[7] & 0x7Fu} << 14) |
                          (std::size_t{piece[8] & 0x7Fu} << 7) | std::size_t{piece[9] & 0x7Fu};
        searchLimit_ = 10 + tag + ((piece[5] & 0x10) != 0 ? 10 : 0) + kFormatSearchBytes;
    }
    mpg123_feed(handle_, piece, n);
    fed_ += n;
    return true;
}

int Mp3Decoder::Decode(const unsigned char* data, std::size_t available, bool complete, int16_t* out,
                       int frames, Status* status) {
    *status = Status::kOk;
    if (handle_ == nullptr) {
        *status = Status::kEnd;
        return 0;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    // Example: 1024 frames ask for 4096 bytes.
    std::size_t want = static_cast<std::size_t>(frames) * kBytesPerFrame;
    std::size_t got = 0;
    while (got < want) {
        size_t done = 0;
        int r = mpg123_read(handle_, bytes + got, want - got, &done);
        got += done;
        // A new format counts as progress. The format was fixed in NewHandle, so the layout of
        // `out` does not change.
        if (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
            formatKnown_ = true;
            continue;
        }
        if (r == MPG123_NEED_MORE) {
            // Bytes that are here but not fed yet go in one chunk at a time before the loop asks
            // for more data.
            if (fed_ < available) {
                if (!FeedNext(data, available)) {
                    *status = Status::kEnd;  // the file is shorter than it was: its data ends here
                    break;
                }
                continue;
            }
            *status = complete ? Status::kEnd : Status::kNeedData;
            break;
        }
        // A decoding error that mpg123 cannot step over ends the stream where it is.
        *status = Status::kEnd;
        break;
    }
    // Only whole frames are reported.
    return static_cast<int>(got / kBytesPerFrame);
}

int64_t Mp3Decoder::Seek(int64_t frame, int64_t currentFrame, std::size_t available, bool complete) {
    if (handle_ == nullptr || !formatKnown_) {
        return -1;
    }
    auto seekTo = [&](int64_t target) -> int64_t {
        off_t inputOffset = 0;
        // mpg123_feedseek gives the input offset where the target frame's data begins; the decoder
        // must be fed from there on.
        off_t reached = mpg123_feedseek(handle_, static_cast<off_t>(target), SEEK_SET, &inputOffset);
        if (reached < 0 || inputOffset < 0 ||
            (!complete && static_cast<std::size_t>(inputOffset) > available)) {
            return -1;
        }
        // The next FeedNext resumes at that offset.
        fed_ = std::min(static_cast<std::size_t>(inputOffset), available);
        return static_cast<int64_t>(reached);
    };
    int64_t reached = seekTo(frame);
    if (reached < 0) {
        // A failed seek moves back to currentFrame, so decoding goes on from where it was.
        seekTo(currentFrame);
    }
    return reached;
}

int64_t Mp3Decoder::EstimatedFrames() {
    if (handle_ == nullptr || !formatKnown_) {
        return -1;
    }
    off_t length = mpg123_length(handle_);
    return length > 0 ? static_cast<int64_t>(length) : -1;
}

void Mp3Decoder::SetAnnouncedSize(int64_t bytes) {
    announced_ = bytes;
    // The size is kept even without a handle, so Restart can apply it later; a size of 0 or less
    // is not passed to mpg123.
    if (handle_ != nullptr && bytes > 0) {
        mpg123_set_filesize(handle_, static_cast<off_t>(bytes));
    }
}

}  // namespace sonaro::audio
