// The sound layer behind bass.h and audio_control.h: devices, the stream registry and the software mixer.
//
// Two locks, always taken in this order:
//  - api_ serialises what opens or closes outputs and what joins threads (set-up, release, stream creation
//    and freeing, the manual clock). The mixer never takes it, so outputs can be started, stopped and closed
//    while it is held.
//  - mutex_ guards every device, stream and downloaded byte. The mixer takes it for each block it mixes;
//    nothing that waits for a mixer or a download thread is called while it is held.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/audio/audio_control.h"
#include "platform/audio/bass.h"
#include "platform/audio/manual_clock.h"
#include "platform/audio/output.h"
#include "platform/audio/stream.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/net/action_budget.h"
#include "platform/net/transport.h"

namespace sonaro::audio {
namespace {

thread_local int tLastError = BASS_OK;

constexpr int kUrlOpenTimeoutMs = 10000;

// A file stream plays as soon as its first frame is found; it is never read whole before. Its length is
// the decoder's estimate (the information header's frame count, or the bit rate and the file's size) until
// a walk of every frame on a thread of its own makes it exact and gives the index for exact seeks. A short
// file (every effect clip) is walked at once, as that costs well under a millisecond, so its length is
// exact from the start; a stream that ends reports position == length either way.
constexpr std::size_t kWalkAtOnceBytes = 256 * 1024;

// A web stream downloads at most kUrlAheadBytes beyond what playback has used (minutes of sound at any
// usual bit rate), and keeps at most kUrlMaxBytes in all (over an hour at 256 kbit/s): its bytes stay for
// seeking back and playing again. A body that goes on past that plays as far as it was kept and ends there.
// The whole allowance is reserved at once, address space only, so an append never moves the bytes while
// the mixer waits for the lock.
constexpr std::size_t kUrlAheadBytes = 4u << 20;
constexpr std::size_t kUrlMaxBytes = 128u << 20;

bool Fail(int code) {
    tLastError = code;
    return false;
}

class SoundLayer {
  public:
    ~SoundLayer() { Shutdown(); }

    static SoundLayer& Get() {
        static SoundLayer layer;
        return layer;
    }

    // ---- devices -------------------------------------------------------------------------------------

    bool GetDeviceInfo(uint32_t device, BASS_DEVICEINFO* info) {
        std::lock_guard<std::mutex> api(api_);
        Backend& backend = EnsureBackend();
        if (info == nullptr) {
            return Fail(BASS_ERROR_ILLPARAM);
        }
        int count = backend.DeviceCount();
        if (device > static_cast<uint32_t>(count)) {
            return Fail(BASS_ERROR_DEVICE);
        }
        int number = static_cast<int>(device);
        std::string name =
            number == 0 ? std::string("No sound") : codepage::Utf8ToGbk(backend.DeviceName(number));
        info->name = Intern(name);
        info->driver = Intern(number == 0 ? std::string() : backend.DriverName());
        info->flags = BASS_DEVICE_ENABLED | (number == 1 ? BASS_DEVICE_DEFAULT : 0);
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = devices_.find(number);
        if (it != devices_.end() && it->second.initialised) {
            info->flags |= BASS_DEVICE_INIT;
        }
        tLastError = BASS_OK;
        return true;
    }

    bool Init(int device) {
        std::lock_guard<std::mutex> api(api_);
        Backend& backend = EnsureBackend();
        if (device == -1) {
            device = 1;
        }
        if (device < 0 || device > backend.DeviceCount()) {
            return Fail(BASS_ERROR_DEVICE);
        }
        std::vector<std::unique_ptr<Output>> toClose;
        bool reuse = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = devices_.find(device);
            if (it != devices_.end() && it->second.initialised) {
                return Fail(BASS_ERROR_ALREADY);
            }
            reuse = it != devices_.end();
            // Outputs kept open by the last release for another device are closed now: that device was not
            // chosen again.
            for (auto i = devices_.begin(); i != devices_.end();) {
                if (!i->second.initialised && i->first != device) {
                    toClose.push_back(std::move(i->second.output));
                    i = devices_.erase(i);
                } else {
                    ++i;
                }
            }
            if (reuse) {
                devices_[device].initialised = true;
                devices_[device].master = 1.0f;
                current_ = device;
            }
        }
        toClose.clear();
        if (reuse) {
            tLastError = BASS_OK;
            return true;
        }
        std::unique_ptr<Output> output = backend.Open(
            device, [this, device](int16_t* out, int frames) { return Render(device, out, frames); });
        if (output == nullptr || !output->Start()) {
            return Fail(BASS_ERROR_DRIVER);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ++openCount_;
        Device& d = devices_[device];
        d.output = std::move(output);
        d.initialised = true;
        current_ = device;
        tLastError = BASS_OK;
        return true;
    }

    bool Free() {
        std::lock_guard<std::mutex> api(api_);
        std::vector<std::unique_ptr<Stream>> streams;
        std::vector<std::unique_ptr<Output>> outputs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bool any =
                std::any_of(devices_.begin(), devices_.end(), [](auto& d) { return d.second.initialised; });
            if (!any) {
                return Fail(BASS_ERROR_INIT);
            }
            streams = TakeAllStreams();
            // Every device is released; the physical outputs stay open, mixing silence, so that the set-up
            // that follows (usually of the same device) does not reopen them. The "no sound" device has
            // nothing physical to keep and its pacing thread ends.
            for (auto i = devices_.begin(); i != devices_.end();) {
                i->second.initialised = false;
                if (i->first == 0) {
                    outputs.push_back(std::move(i->second.output));
                    i = devices_.erase(i);
                } else {
                    ++i;
                }
            }
            current_ = -1;
        }
        streams.clear();  // joins the downloads, outside the mixer's lock
        outputs.clear();
        changed_.notify_all();
        tLastError = BASS_OK;
        return true;
    }

    uint32_t GetDevice() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (current_ < 0) {
            Fail(BASS_ERROR_INIT);
            return ~uint32_t{0};
        }
        tLastError = BASS_OK;
        return static_cast<uint32_t>(current_);
    }

    bool SetVolume(float volume) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (current_ < 0) {
            return Fail(BASS_ERROR_INIT);
        }
        if (!(volume >= 0.0f && volume <= 1.0f)) {
            return Fail(BASS_ERROR_ILLPARAM);
        }
        devices_[current_].master = volume;
        tLastError = BASS_OK;
        return true;
    }

    float GetVolume() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (current_ < 0) {
            Fail(BASS_ERROR_INIT);
            return -1.0f;
        }
        tLastError = BASS_OK;
        return devices_[current_].master;
    }

    float GetCpu() {
        std::lock_guard<std::mutex> lock(mutex_);
        tLastError = BASS_OK;
        return cpuPercent_;
    }

    // ---- streams -------------------------------------------------------------------------------------

    HSTREAM CreateFromBytes(std::vector<unsigned char> bytes) {
        std::lock_guard<std::mutex> api(api_);
        int device = CurrentDevice();
        if (device < 0) {
            Fail(BASS_ERROR_INIT);
            return 0;
        }
        auto source = std::make_shared<StreamSource>();
        source->scan = ScanMp3(bytes.data(), bytes.size());
        source->scanned = true;
        source->bytes = std::move(bytes);
        // A stream without a single frame of sound is refused, so every stream has a length above 0.
        if (source->scan.frames <= 0) {
            Fail(BASS_ERROR_FILEFORM);
            return 0;
        }
        auto stream = std::make_unique<Stream>(0, device, source);
        if (!stream->Prepare()) {
            Fail(BASS_ERROR_FILEFORM);
            return 0;
        }
        return Register(std::move(stream));
    }

    // The file is opened only when it is a regular file (without blocking: a FIFO or a device is refused,
    // never waited on).
    HSTREAM CreateFromFile(const char* gbkPath, QWORD offset, QWORD length) {
        std::lock_guard<std::mutex> api(api_);
        int device = CurrentDevice();
        if (device < 0) {
            Fail(BASS_ERROR_INIT);
            return 0;
        }
        // "\a\b" under the program folder, "/a/b" from the root, as the file layer reads paths.
        std::filesystem::path path = files::ToNativePath(gbkPath);
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            Fail(BASS_ERROR_FILEOPEN);
            return 0;
        }
        auto source = std::make_shared<StreamSource>();
        source->fd = fd;  // closed with the source
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            Fail(BASS_ERROR_FILEOPEN);
            return 0;
        }
        auto size = static_cast<QWORD>(info.st_size);
        if (offset > size) {
            Fail(BASS_ERROR_FILEFORM);
            return 0;
        }
        size -= offset;
        if (length > 0 && length < size) {
            size = length;
        }
        source->fileBase = static_cast<off_t>(offset);
        source->fileSize = static_cast<std::size_t>(size);
        if (source->fileSize <= kWalkAtOnceBytes) {
            source->scan = ScanMp3File(fd, source->fileBase, source->fileSize, nullptr);
            source->scanned = true;
            if (source->scan.frames <= 0) {
                Fail(BASS_ERROR_FILEFORM);
                return 0;
            }
        }
        auto stream = std::make_unique<Stream>(0, device, source);
        stream->decoder().UseFile(fd, source->fileBase);
        stream->decoder().SetAnnouncedSize(static_cast<int64_t>(source->fileSize));
        if (!stream->Prepare()) {
            Fail(BASS_ERROR_FILEFORM);
            return 0;
        }
        if (!source->scanned) {
            stream->SetWorker(std::make_unique<StreamWorker>([this, source](const std::atomic<bool>& cancel) {
                Mp3Scan scan = ScanMp3File(source->fd, source->fileBase, source->fileSize, &cancel);
                if (cancel.load() || scan.frames <= 0) {
                    return;
                }
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    source->scan = std::move(scan);
                    source->scanned = true;
                }
                changed_.notify_all();
            }));
        }
        return Register(std::move(stream));
    }

    HSTREAM CreateFromUrl(const std::string& url, uint32_t offset) {
        std::lock_guard<std::mutex> api(api_);
        int device = CurrentDevice();
        if (device < 0) {
            Fail(BASS_ERROR_INIT);
            return 0;
        }
        if (!UrlDownload::IsAllowedUrl(url)) {
            Fail(BASS_ERROR_PROTOCOL);
            return 0;
        }
        // Waiting for the first frame holds the calling (window) thread: it is one of the waits of the user's
        // action, and gets no more than what remains of its budget.
        const net::HeldWait held;
        const int openMs = held.Bound(kUrlOpenTimeoutMs);
        if (openMs == 0) {
            Fail(BASS_ERROR_TIMEOUT);
            return 0;
        }
        auto source = std::make_shared<StreamSource>();
        source->complete = false;
        const std::size_t ahead = urlAheadBytes_;
        const std::size_t most = urlMaxBytes_;
        source->bytes.reserve(most);
        auto stream = std::make_unique<Stream>(0, device, source);

        UrlDownload::Callbacks callbacks;
        callbacks.onStart = [this, source](int64_t announced) {
            std::lock_guard<std::mutex> lock(mutex_);
            source->announced = announced;
        };
        callbacks.onData = [this, source, most](const char* data, std::size_t size) {
            bool more = true;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                std::size_t room = most - source->bytes.size();
                if (size >= room) {
                    size = room;
                    more = false;
                }
                source->bytes.insert(source->bytes.end(), data, data + size);
            }
            changed_.notify_all();
            return more;
        };
        // Only this thread appends, so it reads the size without the lock; `consumed` is the mixer's.
        callbacks.wantMore = [source, ahead] {
            return source->bytes.size() < source->consumed.load() + ahead;
        };
        callbacks.onEnd = [this, source](bool failed) {
            // Only this thread ever appended, so the bytes can be walked without the lock; the mixer and the
            // opener only read them meanwhile.
            Mp3Scan scan;
            if (!failed) {
                scan = ScanMp3(source->bytes.data(), source->bytes.size());
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                source->complete = true;
                source->failed = failed;
                source->scan = std::move(scan);
                source->scanned = !failed;
            }
            changed_.notify_all();
        };
        stream->SetDownload(std::make_unique<UrlDownload>(url, offset, std::move(callbacks)));

        // Wait until the stream can play: its first frame has arrived. The time-out is kept on the network's
        // clock, as the action's other waits are (tests run it fast).
        const auto deadline = net::ClockNow() + std::chrono::milliseconds(openMs);
        std::unique_lock<std::mutex> lock(mutex_);
        std::size_t seen = 0;
        int error = BASS_OK;
        bool sizeGiven = false;
        while (true) {
            if (!sizeGiven && source->announced >= 0) {
                stream->decoder().SetAnnouncedSize(source->announced);
                sizeGiven = true;
            }
            if (source->bytes.size() > seen) {
                seen = source->bytes.size();
                if (stream->decoder().FindFormat(source->bytes.data(), seen)) {
                    break;
                }
                if (stream->decoder().FormatSearchGaveUp()) {
                    error = BASS_ERROR_FILEFORM;
                    break;
                }
            }
            if (source->complete) {
                error = source->failed ? BASS_ERROR_FILEOPEN : BASS_ERROR_FILEFORM;
                break;
            }
            if (!net::WaitOnClock(changed_, lock, deadline,
                                  [&] { return source->bytes.size() > seen || source->complete; })) {
                error = BASS_ERROR_TIMEOUT;
                break;
            }
        }
        if (error != BASS_OK) {
            lock.unlock();
            stream.reset();  // cancels the download (a look-up under way is left to end on its own)
            Fail(error);
            return 0;
        }
        return RegisterLocked(std::move(stream));
    }

    bool StreamFree(HSTREAM handle) {
        std::lock_guard<std::mutex> api(api_);
        std::unique_ptr<Stream> stream;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = streams_.find(handle);
            if (it == streams_.end()) {
                return Fail(BASS_ERROR_HANDLE);
            }
            stream = std::move(it->second);
            streams_.erase(it);
        }
        stream.reset();
        changed_.notify_all();
        tLastError = BASS_OK;
        return true;
    }

    // Runs `action` on the stream under the lock; fails with BASS_ERROR_HANDLE for an unknown handle.
    template <typename Action>
    auto WithStream(HSTREAM handle, Action action, decltype(action(std::declval<Stream&>())) failure) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = streams_.find(handle);
        if (it == streams_.end()) {
            tLastError = BASS_ERROR_HANDLE;
            return failure;
        }
        tLastError = BASS_OK;
        return action(*it->second);
    }

    // Runs `action` on the stream under the lock, then wakes the stream's output when it plays.
    template <typename Action>
    bool WithStreamThenWake(HSTREAM handle, Action action) {
        return WithStream(
            handle,
            [&](Stream& stream) {
                if (!action(stream)) {
                    return false;
                }
                WakeOutputLocked(stream.device());
                return true;
            },
            false);
    }

    // ---- control -------------------------------------------------------------------------------------

    void UseBackend(bool manual, std::vector<std::string> names) {
        Shutdown();
        std::lock_guard<std::mutex> api(api_);
        manual_ = manual;
        manualNames_ = std::move(names);
    }

    bool IsManual() {
        std::lock_guard<std::mutex> api(api_);
        return manual_;
    }

    void Advance(int64_t frames) {
        std::lock_guard<std::mutex> api(api_);
        if (manual_ && backend_ != nullptr && frames > 0) {
            static_cast<ManualClockBackend*>(backend_.get())->Advance(frames);
        }
    }

    void SetRecording(int device, bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        Recording& r = recordings_[device == -1 ? 1 : device];
        r.on = on;
        if (!on) {
            r.samples.clear();
        }
    }

    std::vector<int16_t> TakeRecording(int device) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = recordings_.find(device == -1 ? 1 : device);
        if (it == recordings_.end()) {
            return {};
        }
        return std::exchange(it->second.samples, {});
    }

    void SetObserver(MixObserver observer) {
        std::lock_guard<std::mutex> lock(mutex_);
        observer_ = std::move(observer);
    }

    void SetUrlBounds(std::size_t ahead, std::size_t most) {
        std::lock_guard<std::mutex> api(api_);
        urlAheadBytes_ = ahead > 0 ? ahead : kUrlAheadBytes;
        urlMaxBytes_ = most > 0 ? most : kUrlMaxBytes;
    }

    int OpenCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return openCount_;
    }

    uint64_t Downloaded(HSTREAM handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = streams_.find(handle);
        return it == streams_.end() ? 0 : it->second->source().bytes.size();
    }

    bool WaitDownload(HSTREAM handle, uint64_t bytes, bool untilEnd, std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = streams_.find(handle);
        if (it == streams_.end()) {
            return false;
        }
        std::shared_ptr<StreamSource> source = it->second->SourcePointer();
        return changed_.wait_for(
            lock, bound, [&] { return source->complete || (!untilEnd && source->bytes.size() >= bytes); });
    }

    bool WaitExactLength(HSTREAM handle, std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = streams_.find(handle);
        if (it == streams_.end()) {
            return false;
        }
        std::shared_ptr<StreamSource> source = it->second->SourcePointer();
        return changed_.wait_for(lock, bound, [&] {
            auto now = streams_.find(handle);
            return source->scanned || (now != streams_.end() && now->second->HasEnded());
        });
    }

    void Shutdown() {
        std::lock_guard<std::mutex> api(api_);
        std::vector<std::unique_ptr<Stream>> streams;
        std::vector<std::unique_ptr<Output>> outputs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            streams = TakeAllStreams();
            for (auto& [number, device] : devices_) {
                outputs.push_back(std::move(device.output));
            }
            devices_.clear();
            recordings_.clear();
            current_ = -1;
        }
        streams.clear();
        outputs.clear();
        backend_.reset();
        changed_.notify_all();
    }

  private:
    struct Device {
        std::unique_ptr<Output> output;
        bool initialised = false;
        float master = 1.0f;
    };
    struct Recording {
        bool on = false;
        std::vector<int16_t> samples;
    };

    Backend& EnsureBackend() {
        if (backend_ == nullptr) {
            backend_ = manual_ ? std::make_unique<ManualClockBackend>(manualNames_) : MakeSdlBackend();
        }
        return *backend_;
    }

    // Every stream leaves the registry; the caller destroys them once the lock is released.
    std::vector<std::unique_ptr<Stream>> TakeAllStreams() {
        std::vector<std::unique_ptr<Stream>> taken;
        for (auto& [handle, stream] : streams_) {
            taken.push_back(std::move(stream));
        }
        streams_.clear();
        return taken;
    }

    int CurrentDevice() {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }

    const char* Intern(const std::string& text) { return names_.insert(text).first->c_str(); }

    HSTREAM Register(std::unique_ptr<Stream> stream) {
        std::lock_guard<std::mutex> lock(mutex_);
        return RegisterLocked(std::move(stream));
    }

    // Handles only grow: a freed handle never names another stream.
    HSTREAM RegisterLocked(std::unique_ptr<Stream> stream) {
        auto it = devices_.find(stream->device());
        if (it == devices_.end() || !it->second.initialised) {
            Fail(BASS_ERROR_INIT);
            return 0;
        }
        if (nextHandle_ == 0) {
            Fail(BASS_ERROR_MEM);
            return 0;
        }
        HSTREAM handle = nextHandle_++;
        stream->SetHandle(handle);
        streams_[handle] = std::move(stream);
        tLastError = BASS_OK;
        return handle;
    }

    // A stream that starts playing wakes its device's output, which goes idle while nothing plays. Under the
    // lock: the output's wake takes only its own.
    void WakeOutputLocked(int device) {
        auto d = devices_.find(device);
        if (d != devices_.end() && d->second.output != nullptr) {
            d->second.output->Wake();
        }
    }

    // The mixer: every playing stream of the device, at its volume, summed and saturated. True while a
    // stream of the device still plays (or waits for data); false lets the output go idle.
    bool Render(int device, int16_t* out, int frames) {
        auto started = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(mutex_);
        int samples = frames * kChannels;
        auto d = devices_.find(device);
        if (d == devices_.end() || !d->second.initialised) {
            std::memset(out, 0, sizeof(int16_t) * samples);
            return false;
        }
        bool playing = false;
        mix_.assign(samples, 0.0f);
        decoded_.resize(samples);
        for (auto& [handle, stream] : streams_) {
            uint32_t state = stream->ActiveState();
            if (stream->device() != device || state == BASS_ACTIVE_PAUSED || state == BASS_ACTIVE_STOPPED) {
                continue;
            }
            int n = stream->Produce(decoded_.data(), frames);
            float volume = stream->volume;
            for (int i = 0; i < n * kChannels; ++i) {
                mix_[i] += decoded_[i] * volume;
            }
            playing = playing || stream->ActiveState() != BASS_ACTIVE_STOPPED;
        }
        float master = d->second.master;
        for (int i = 0; i < samples; ++i) {
            float v = std::nearbyint(mix_[i] * master);
            out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
        auto r = recordings_.find(device);
        if (r != recordings_.end() && r->second.on) {
            r->second.samples.insert(r->second.samples.end(), out, out + samples);
        }
        if (observer_) {
            observer_(device, out, frames);
        }
        busy_ += std::chrono::steady_clock::now() - started;
        mixedFrames_ += frames;
        if (mixedFrames_ >= kSampleRate) {
            double audioSeconds = static_cast<double>(mixedFrames_) / kSampleRate;
            cpuPercent_ =
                static_cast<float>(std::chrono::duration<double>(busy_).count() / audioSeconds * 100.0);
            busy_ = {};
            mixedFrames_ = 0;
        }
        if (!playing) {
            // The output goes idle and mixes nothing: no time is spent until a stream plays again.
            cpuPercent_ = 0.0f;
            busy_ = {};
            mixedFrames_ = 0;
        }
        return playing;
    }

    std::mutex api_;
    std::mutex mutex_;
    std::condition_variable changed_;  // downloaded bytes, the end of a download, a stream going away

    bool manual_ = false;
    std::vector<std::string> manualNames_;
    std::unique_ptr<Backend> backend_;

    std::map<int, Device> devices_;
    int current_ = -1;
    std::map<HSTREAM, std::unique_ptr<Stream>> streams_;
    HSTREAM nextHandle_ = 1;
    std::set<std::string> names_;
    std::map<int, Recording> recordings_;
    MixObserver observer_;
    int openCount_ = 0;
    std::size_t urlAheadBytes_ = kUrlAheadBytes;
    std::size_t urlMaxBytes_ = kUrlMaxBytes;

    std::vector<float> mix_;
    std::vector<int16_t> decoded_;
    std::chrono::steady_clock::duration busy_{};
    int64_t mixedFrames_ = 0;
    float cpuPercent_ = 0.0f;
};

SoundLayer& Layer() {
    return SoundLayer::Get();
}

}  // namespace

// ---- audio_control.h
// ---------------------------------------------------------------------------------------

void UseSdlOutput() {
    Layer().UseBackend(false, {});
}
void UseManualClock(std::vector<std::string> deviceNames) {
    Layer().UseBackend(true, std::move(deviceNames));
}
bool IsManualClock() {
    return Layer().IsManual();
}
void AdvanceFrames(int64_t frames) {
    Layer().Advance(frames);
}
void AdvanceMilliseconds(int64_t milliseconds) {
    Layer().Advance(milliseconds * kSampleRate / 1000);
}
void StartRecording(int device) {
    Layer().SetRecording(device, true);
}
std::vector<int16_t> TakeRecording(int device) {
    return Layer().TakeRecording(device);
}
void StopRecording(int device) {
    Layer().SetRecording(device, false);
}
void SetMixObserver(MixObserver observer) {
    Layer().SetObserver(std::move(observer));
}
int OutputOpenCount() {
    return Layer().OpenCount();
}
uint64_t DownloadedBytes(HSTREAM handle) {
    return Layer().Downloaded(handle);
}
bool WaitForDownloadedBytes(HSTREAM handle, uint64_t bytes, int64_t boundMilliseconds) {
    return Layer().WaitDownload(handle, bytes, false, std::chrono::milliseconds(boundMilliseconds));
}
bool WaitForDownloadEnd(HSTREAM handle, int64_t boundMilliseconds) {
    return Layer().WaitDownload(handle, 0, true, std::chrono::milliseconds(boundMilliseconds));
}
void Shutdown() {
    Layer().Shutdown();
}

void SetUrlStreamBounds(std::size_t aheadBytes, std::size_t totalBytes) {
    Layer().SetUrlBounds(aheadBytes, totalBytes);
}

bool WaitForExactLength(HSTREAM handle, int64_t boundMilliseconds) {
    return Layer().WaitExactLength(handle, std::chrono::milliseconds(boundMilliseconds));
}

std::vector<int16_t> DecodeMp3(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    Mp3Scan scan = ScanMp3(data, bytes.size());
    if (scan.frames <= 0) {
        return {};
    }
    Mp3Decoder decoder;
    if (!decoder.FindFormat(data, bytes.size())) {
        return {};
    }
    std::vector<int16_t> pcm;
    std::vector<int16_t> block(4096 * kChannels);
    Mp3Decoder::Status status = Mp3Decoder::Status::kOk;
    while (status == Mp3Decoder::Status::kOk) {
        int n = decoder.Decode(data, bytes.size(), true, block.data(), 4096, &status);
        pcm.insert(pcm.end(), block.begin(), block.begin() + n * kChannels);
    }
    return pcm;
}

}  // namespace sonaro::audio

// ---- bass.h
// --------------------------------------------------------------------------------------------------

using sonaro::audio::kBytesPerFrame;
using sonaro::audio::kSampleRate;
using sonaro::audio::Layer;
using sonaro::audio::Stream;

bool BASS_GetDeviceInfo(uint32_t device, BASS_DEVICEINFO* info) {
    return Layer().GetDeviceInfo(device, info);
}

bool BASS_Init(int device, uint32_t /*freq*/, uint32_t /*flags*/, void* /*win*/, const void* /*clsid*/) {
    return Layer().Init(device);
}

bool BASS_Free() {
    return Layer().Free();
}
uint32_t BASS_GetDevice() {
    return Layer().GetDevice();
}
bool BASS_SetVolume(float volume) {
    return Layer().SetVolume(volume);
}
float BASS_GetVolume() {
    return Layer().GetVolume();
}
float BASS_GetCPU() {
    return Layer().GetCpu();
}
int BASS_ErrorGetCode() {
    return sonaro::audio::tLastError;
}

HSTREAM BASS_StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, uint32_t /*flags*/) {
    if (file == nullptr) {
        sonaro::audio::Fail(BASS_ERROR_FILEOPEN);
        return 0;
    }
    if (!mem) {
        return Layer().CreateFromFile(static_cast<const char*>(file), offset, length);
    }
    const auto* data = static_cast<const unsigned char*>(file);
    std::vector<unsigned char> bytes(data, data + length);  // a copy: the caller's memory may go away
    if (offset > bytes.size()) {
        sonaro::audio::Fail(BASS_ERROR_FILEFORM);
        return 0;
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return Layer().CreateFromBytes(std::move(bytes));
}

HSTREAM BASS_StreamCreateURL(const char* url, uint32_t offset, uint32_t /*flags*/) {
    if (url == nullptr) {
        sonaro::audio::Fail(BASS_ERROR_FILEOPEN);
        return 0;
    }
    return Layer().CreateFromUrl(url, offset);
}

bool BASS_StreamFree(HSTREAM handle) {
    return Layer().StreamFree(handle);
}

bool BASS_ChannelPlay(HSTREAM handle, bool restart) {
    return Layer().WithStreamThenWake(
        handle, [&](Stream& s) { return s.Play(restart) ? true : sonaro::audio::Fail(BASS_ERROR_POSITION); });
}

bool BASS_ChannelPause(HSTREAM handle) {
    return Layer().WithStream(
        handle,
        [](Stream& s) {
            int result = s.Pause();
            return result == BASS_OK ? true : sonaro::audio::Fail(result);
        },
        false);
}

bool BASS_ChannelStop(HSTREAM handle) {
    return Layer().WithStream(
        handle,
        [](Stream& s) {
            s.Stop();
            return true;
        },
        false);
}

uint32_t BASS_ChannelIsActive(HSTREAM handle) {
    return Layer().WithStream(
        handle, [](Stream& s) { return s.ActiveState(); }, BASS_ACTIVE_STOPPED);
}

bool BASS_ChannelSetAttribute(HSTREAM handle, uint32_t attrib, float value) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) {
            if (attrib != BASS_ATTRIB_VOL) {
                return sonaro::audio::Fail(BASS_ERROR_ILLTYPE);
            }
            s.volume = std::isnan(value) ? 0.0f : std::max(0.0f, value);
            return true;
        },
        false);
}

bool BASS_ChannelGetAttribute(HSTREAM handle, uint32_t attrib, float* value) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) {
            if (attrib != BASS_ATTRIB_VOL || value == nullptr) {
                return sonaro::audio::Fail(attrib != BASS_ATTRIB_VOL ? BASS_ERROR_ILLTYPE
                                                                     : BASS_ERROR_ILLPARAM);
            }
            *value = s.volume;
            return true;
        },
        false);
}

QWORD BASS_ChannelGetLength(HSTREAM handle, uint32_t mode) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) -> QWORD {
            if (mode != BASS_POS_BYTE) {
                sonaro::audio::Fail(BASS_ERROR_NOTAVAIL);
                return BASS_QWORD_FAIL;
            }
            int64_t frames = s.LengthFrames();
            if (frames < 0) {
                sonaro::audio::Fail(BASS_ERROR_NOTAVAIL);
                return BASS_QWORD_FAIL;
            }
            return static_cast<QWORD>(frames) * kBytesPerFrame;
        },
        BASS_QWORD_FAIL);
}

QWORD BASS_ChannelGetPosition(HSTREAM handle, uint32_t mode) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) -> QWORD {
            if (mode != BASS_POS_BYTE) {
                sonaro::audio::Fail(BASS_ERROR_NOTAVAIL);
                return BASS_QWORD_FAIL;
            }
            return static_cast<QWORD>(s.PositionFrames()) * kBytesPerFrame;
        },
        BASS_QWORD_FAIL);
}

bool BASS_ChannelSetPosition(HSTREAM handle, QWORD pos, uint32_t mode) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) {
            if (mode != BASS_POS_BYTE) {
                return sonaro::audio::Fail(BASS_ERROR_NOTAVAIL);
            }
            int64_t length = s.LengthFrames();
            if (pos == BASS_QWORD_FAIL ||
                (length >= 0 && pos / kBytesPerFrame > static_cast<QWORD>(length))) {
                return sonaro::audio::Fail(BASS_ERROR_POSITION);
            }
            return s.SeekFrames(static_cast<int64_t>(pos / kBytesPerFrame))
                       ? true
                       : sonaro::audio::Fail(BASS_ERROR_POSITION);
        },
        false);
}

double BASS_ChannelBytes2Seconds(HSTREAM handle, QWORD pos) {
    return Layer().WithStream(
        handle,
        [&](Stream&) -> double {
            if (pos == BASS_QWORD_FAIL) {
                sonaro::audio::Fail(BASS_ERROR_ILLPARAM);
                return -1.0;
            }
            return static_cast<double>(pos / kBytesPerFrame) / kSampleRate;
        },
        -1.0);
}

QWORD BASS_ChannelSeconds2Bytes(HSTREAM handle, double seconds) {
    return Layer().WithStream(
        handle,
        [&](Stream&) -> QWORD {
            if (!(seconds >= 0.0)) {
                sonaro::audio::Fail(BASS_ERROR_ILLPARAM);
                return BASS_QWORD_FAIL;
            }
            return static_cast<QWORD>(std::floor(seconds * kSampleRate)) * kBytesPerFrame;
        },
        BASS_QWORD_FAIL);
}

const char* BASS_ChannelGetTags(HSTREAM handle, uint32_t tags) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) -> const char* {
            const char* block = tags == BASS_TAG_ID3 ? s.Id3Block() : nullptr;
            if (block == nullptr) {
                sonaro::audio::Fail(BASS_ERROR_NOTAVAIL);
            }
            return block;
        },
        static_cast<const char*>(nullptr));
}

int32_t BASS_ChannelGetData(HSTREAM handle, void* buffer, uint32_t length) {
    return Layer().WithStream(
        handle,
        [&](Stream& s) -> int32_t {
            if (length != BASS_DATA_FFT256 || buffer == nullptr) {
                sonaro::audio::Fail(BASS_ERROR_ILLPARAM);
                return -1;
            }
            s.Fft256(static_cast<float*>(buffer));
            return 256 * kBytesPerFrame;
        },
        int32_t{-1});
}
