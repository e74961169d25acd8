#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace sound {

// The position of a piece, told by a monotonic clock since play rather than by the synthesizer:
// FluidSynth's player reports its end seconds late and stops counting when the sound server
// goes away, while the alarm's caller polls the position to learn that the piece has ended.
class PlayClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit PlayClock(std::int64_t lengthMs) : lengthMs_(std::max<std::int64_t>(lengthMs, 0)) {}

    void start(Clock::time_point now) {
        startedAt_ = now;
        running_ = true;
    }
    void stop(Clock::time_point now) {
        frozenMs_ = positionMs(now);
        running_ = false;
    }

    std::int64_t lengthMs() const { return lengthMs_; }
    std::int64_t positionMs(Clock::time_point now) const {
        if (!running_) return frozenMs_;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - startedAt_).count();
        return std::clamp<std::int64_t>(elapsed, 0, lengthMs_);
    }

private:
    std::int64_t lengthMs_;
    Clock::time_point startedAt_{};
    std::int64_t frozenMs_ = 0;
    bool running_ = false;
};

}  // namespace sound
