/*
 * Provides an output that takes the limited synthesizer's sound and writes it to a 16-bit stereo
 * WAV file at real-time pace. The driver's constructor reads the rate and period size, opens the
 * file, and writes a header whose sizes are still zero. It then starts a thread that renders one
 * period each time the clock reaches it. The destructor stops and joins that thread before
 * rewriting the header with the bytes counted, and wavFileOutput's maker hands out a driver only
 * when its thread started.
 */
#include "support/wav_output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sound_test {

namespace {

using sound::LimitedDriver;
using sound::LimitedSynth;
using sound::sampleRateOf;

// Deleter for file_: the file closes when the member is destroyed, which is after the destructor
// body has rewritten the header.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Little-endian: the lowest `bytes` bytes of value, least significant first, e.g. put(h, 0x1234,
// 2) appends 0x34 then 0x12.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// 16-bit stereo PCM; the sizes are filled in when the writer finishes.
std::vector<std::uint8_t> wavHeader(std::uint32_t rate, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> h{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after its own eight bytes: "WAVE" (4), the fmt chunk (8 +
    // 16) and the data chunk's header (8) make the 36, plus the samples.
    put(h, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) h.push_back(static_cast<std::uint8_t>(c));
    put(h, 16, 4);
    put(h, 1, 2);  // PCM
    put(h, 2, 2);
    put(h, rate, 4);
    // Bytes per second: two channels of two bytes make 4 bytes a frame, so 44100 Hz gives 176400.
    put(h, rate * 4, 4);
    put(h, 4, 2);
    put(h, 16, 2);
    for (char c : std::string("data")) h.push_back(static_cast<std::uint8_t>(c));
    put(h, dataBytes, 4);
    return h;
}

// Writes the limited sound to a WAV file, one period at a time as real time reaches it.
class FileDriver final : public LimitedDriver {
public:
    FileDriver(fluid_settings_t* settings, fluid_synth_t* synth, const std::string& path)
        : rate_(sampleRateOf(settings)), render_(synth, rate_) {
        // The period in frames comes from the settings, at least 64; a failed read keeps 64.
        int period = 64;
        if (fluid_settings_getint(settings, "audio.period-size", &period) != FLUID_OK) period = 64;
        period_ = static_cast<std::size_t>(std::max(period, 64));
        file_.reset(std::fopen(path.c_str(), "wb"));
        // Without a file no thread starts, so started() is false, the maker returns nullptr, and
        // the destructor skips both the join and the header.
        if (!file_) {
            fluid_log(FLUID_ERR, "cannot write the audio file %s", path.c_str());
            return;
        }
        const auto header = wavHeader(static_cast<std::uint32_t>(rate_), 0);
        std::fwrite(header.data(), 1, header.size(), file_.get());
        // Started last, so the thread only ever runs once the file is open and the placeholder
        // header is written.
        thread_ = std::thread(&FileDriver::run, this);
    }

    ~FileDriver() override {
        // stopping_ is set under the mutex so the waiting thread's predicate sees it, and the join
        // comes before the header so dataBytes_ is no longer being changed.
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
            }
            wake_.notify_all();
            thread_.join();
        }
        if (!file_) return;
        const auto header = wavHeader(static_cast<std::uint32_t>(rate_), dataBytes_);
        // The header goes back over the placeholder at offset 0; the file is closed afterwards by
        // file_'s deleter.
        if (std::fseek(file_.get(), 0, SEEK_SET) != 0 ||
            std::fwrite(header.data(), 1, header.size(), file_.get()) != header.size()) {
            fluid_log(FLUID_ERR, "cannot finish the audio file");
        }
    }

    bool started() const { return thread_.joinable(); }

private:
    void run() {
        std::vector<float> left(period_), right(period_);
        std::vector<std::int16_t> frames(2 * period_);
        float* out[] = {left.data(), right.data()};
        const auto start = std::chrono::steady_clock::now();
        for (std::uint64_t written = 0;; written += period_) {
            {
                std::unique_lock lock(mutex_);
                // The due time of the period that begins at frame `written`: with 64-frame periods
                // at 44100 Hz the third period (written = 128) is due about 2.9 ms after start, so
                // writing never runs ahead of real time.
                const auto due = start + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::duration<double>(written / rate_));
                // wait_until returns the predicate's value, so true means the destructor asked to
                // stop.
                if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
            }
            // Each period starts from silence, so nothing of the previous period is carried into
            // it.
            std::fill(left.begin(), left.end(), 0.f);
            std::fill(right.begin(), right.end(), 0.f);
            render_.render(static_cast<int>(period_), 0, nullptr, 2, out);
            for (std::size_t i = 0; i < period_; ++i) {
                frames[2 * i] = toPcm(left[i]);
                frames[2 * i + 1] = toPcm(right[i]);
            }
            // A failed write ends the thread; the final header then records only the bytes counted
            // before it.
            if (std::fwrite(frames.data(), sizeof frames[0], frames.size(), file_.get()) !=
                frames.size()) {
                fluid_log(FLUID_ERR, "cannot write the audio file: the file output stops");
                return;
            }
            dataBytes_ += static_cast<std::uint32_t>(frames.size() * sizeof frames[0]);
        }
    }

    // Clamped to [-1, 1] and scaled by 32767, e.g. 0.5 gives lround(16383.5) = 16384 and -1 gives
    // -32767.
    static std::int16_t toPcm(float v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
    }

    double rate_;
    LimitedSynth render_;
    std::size_t period_ = 64;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint32_t dataBytes_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // started once the file is open; joined before the file is finished
};

}  // namespace

// The path is captured by value, so every driver this maker creates writes to that same path.
sound::OutputMaker wavFileOutput(std::string path) {
    return
        [path](fluid_settings_t* settings, fluid_synth_t* synth) -> std::unique_ptr<LimitedDriver> {
            auto driver = std::make_unique<FileDriver>(settings, synth, path);
            if (driver->started()) return driver;
            return nullptr;
        };
}

}  // namespace sound_test
