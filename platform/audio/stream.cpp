/*
 * Turns a shared source of compressed bytes into interleaved two-channel 16-bit frames and tracks
 * playback state around that decoding. Produce decodes whatever bytes are available and advances
 * position_. It also publishes how many bytes the decoder has taken and keeps a mono history for
 * the spectrum. Play, Pause and SeekFrames drive a stopped/paused/playing state that ActiveState
 * maps to BASS activity codes, adding a stalled case when decoding ran dry. Seeking to the start,
 * or seeking for the first time after the source finished scanning, rebuilds the decoder through
 * Prepare.
 */
#include "platform/audio/stream.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

namespace sonaro::audio {

Stream::Stream(HSTREAM handle, int device, std::shared_ptr<StreamSource> source)
    : handle_(handle), device_(device), source_(std::move(source)) {}

Stream::~Stream() {
    download_.reset();
    worker_.reset();
}

int Stream::Produce(int16_t* out, int frames) {
    StreamSource& src = *source_;
    Mp3Decoder::Status status = Mp3Decoder::Status::kOk;
    // The decoder sees every byte available so far; complete tells it no more will arrive, so
    // running out means the end rather than a wait.
    int n = decoder_.Decode(src.Data(), src.Available(), src.complete, out, frames, &status);
    position_ += n;
    src.consumed.store(decoder_.Fed());
    if (download_ != nullptr) {
        download_->Nudge();
    }
    Remember(out, n);
    if (status == Mp3Decoder::Status::kEnd) {
        state_ = State::kStopped;
        ended_ = true;
        // The exact length is known only once the end is decoded, and LengthFrames prefers it over
        // any estimate.
        endFrames_ = position_;
        starved_ = false;
    } else if (status == Mp3Decoder::Status::kNeedData) {
        starved_ = true;
        // ActiveState reports stalled only while the byte count stays at this value. If 4096 bytes
        // were held at starvation and 8192 are held now, the stream counts as playing again.
        starvedAtBytes_ = src.bytes.size();
    } else {
        starved_ = false;
    }
    return n;
}

bool Stream::Play(bool restart) {
    // A restart, or playing again after the end, seeks to frame 0; if that fails, the state is
    // left untouched.
    if ((restart || ended_) && !SeekFrames(0)) {
        return false;
    }
    state_ = State::kPlaying;
    return true;
}

int Stream::Pause() {
    if (state_ == State::kPaused) {
        return BASS_ERROR_ALREADY;
    }
    if (state_ != State::kPlaying) {
        return BASS_ERROR_NOPLAY;
    }
    state_ = State::kPaused;
    return BASS_OK;
}

uint32_t Stream::ActiveState() const {
    switch (state_) {
        case State::kStopped:
            return BASS_ACTIVE_STOPPED;
        case State::kPaused:
            return BASS_ACTIVE_PAUSED;
        case State::kPlaying:
            // Stalled until more data arrives; once it has, the next mix plays on.
            if (starved_ && !source_->complete && source_->bytes.size() == starvedAtBytes_) {
                return BASS_ACTIVE_STALLED;
            }
            return BASS_ACTIVE_PLAYING;
    }
    return BASS_ACTIVE_STOPPED;
}

int64_t Stream::LengthFrames() {
    if (endFrames_ >= 0) {
        return endFrames_;
    }
    if (source_->scanned && source_->scan.frames > 0) {
        return source_->scan.frames;
    }
    return decoder_.EstimatedFrames();
}

bool Stream::Prepare() {
    StreamSource& src = *source_;
    // Recording whether the scan index was used lets SeekFrames rebuild the decoder once, after a
    // later scan completes.
    indexApplied_ = src.scanned;
    return decoder_.Restart(src.Data(), src.Available(), src.scanned ? &src.scan : nullptr);
}

bool Stream::SeekFrames(int64_t frame) {
    StreamSource& src = *source_;
    // The start, and the first seek after the whole data was walked, take a fresh decoder: the start is then
    // trimmed as on the first play, and the frame index makes every later seek exact.
    int64_t reached = 0;
    if (frame == 0 || (src.scanned && !indexApplied_)) {
        int64_t previous = position_;
        if (!Prepare()) {
            return false;
        }
        position_ = 0;
        if (frame > 0) {
            reached = decoder_.Seek(frame, 0, src.Available(), src.complete);
            if (reached < 0) {
                // The fresh decoder has lost the old place, so a failed seek tries to return it to
                // the previous frame.
                decoder_.Seek(previous, 0, src.Available(), src.complete);
                position_ = previous;
                return false;
            }
        }
    } else {
        // Otherwise the decoder seeks from the current position without being rebuilt.
        reached = decoder_.Seek(frame, position_, src.Available(), src.complete);
        if (reached < 0) {
            return false;
        }
    }
    // The frame reached can differ from the one requested.
    position_ = reached;
    src.consumed.store(decoder_.Fed());
    ended_ = false;
    starved_ = false;
    return true;
}

const char* Stream::Id3Block() {
    StreamSource& src = *source_;
    // The tag is looked for only when all the data is present. A found tag is cached; a missing
    // one is looked for again on each call.
    if (id3_.empty() && src.complete && src.Available() >= 128) {
        std::array<char, 128> block{};
        if (src.fd >= 0) {
            // The stream's data starts at fileBase within the file, so the tag is its last 128
            // bytes.
            off_t at = src.fileBase + static_cast<off_t>(src.fileSize) - 128;
            if (pread(src.fd, block.data(), block.size(), at) != static_cast<ssize_t>(block.size())) {
                return nullptr;
            }
        } else {
            std::memcpy(block.data(), src.bytes.data() + src.bytes.size() - 128, block.size());
        }
        if (std::memcmp(block.data(), "TAG", 3) == 0) {
            id3_.assign(block.data(), block.size());
        }
    }
    return id3_.empty() ? nullptr : id3_.c_str();
}

void Stream::Remember(const int16_t* frames, int count) {
    for (int i = 0; i < count; ++i) {
        // Averages the two channels and scales to about -1..1. For example, 16384 and 0 give 16384
        // / 65536 = 0.25.
        history_[historyNext_] = (frames[2 * i] + frames[2 * i + 1]) / (2.0f * 32768.0f);
        historyNext_ = (historyNext_ + 1) % kHistory;
    }
}

void Stream::Fft256(float* magnitudes) const {
    // Hann window over the last 256 frames, oldest first, then an in-place radix-2 transform.
    constexpr int n = kHistory;
    std::array<std::complex<float>, n> x;
    float windowSum = 0;
    for (int i = 0; i < n; ++i) {
        float w = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * i / (n - 1));
        windowSum += w;
        // historyNext_ points at the oldest sample, so the window runs from oldest to newest.
        x[i] = history_[(historyNext_ + i) % n] * w;
    }
    // Bit-reversal reordering for the radix-2 passes, which needs n to be a power of two; with n =
    // 256, i = 1 pairs with j = 128.
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (int len = 2; len <= n; len <<= 1) {
        float angle = -2.0f * std::numbers::pi_v<float> / len;
        std::complex<float> step(std::cos(angle), std::sin(angle));
        for (int i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (int k = 0; k < len / 2; ++k) {
                std::complex<float> even = x[i + k];
                std::complex<float> odd = x[i + k + len / 2] * w;
                x[i + k] = even + odd;
                x[i + k + len / 2] = even - odd;
                w *= step;
            }
        }
    }
    for (int k = 0; k < n / 2; ++k) {
        // Only the first n/2 bins are written. Scaling by 2 / windowSum makes a full-scale sine
        // centred on a bin read about 1.
        magnitudes[k] = std::abs(x[k]) * 2.0f / windowSum;
    }
}

}  // namespace sonaro::audio
