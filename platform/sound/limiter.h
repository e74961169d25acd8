#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// A look-ahead peak limiter for a stereo stream, cheap enough for the audio thread: a few
// operations a frame, no allocation after construction.
//
// Each frame's required gain (ceiling over its louder channel, at most 1) enters a hold stage:
// the gain drops at once, stays down for the hold time and then rises smoothly back to unity
// (faster the deeper it is, slowing down near unity, so a loud piece does not pump). The
// applied gain is the mean of the last look-ahead window of those values, so it ramps down over
// the look-ahead time, and the sound is delayed by that window: every frame leaves scaled by a
// gain no higher than its own required gain, so nothing ever passes the ceiling.
class Limiter {
public:
    struct Settings {
        double ceilingDb = -1.5;  // leaves room for converters and resampling downstream
        double lookaheadMs = 3;   // the delay it adds
        double holdMs = 30;       // longer than a bass note's period: no ripple inside a cycle
        // From 20 dB of reduction back to within 0.1 dB of unity, once the hold has passed.
        double releaseMs = 400;
    };

    explicit Limiter(double sampleRate) : Limiter(sampleRate, Settings{}) {}
    Limiter(double sampleRate, const Settings& settings);

    // Limits two channels in place; the output lags the input by latencyFrames().
    void process(float* left, float* right, std::size_t frames) noexcept;

    // The gain applied to the last frame given out, 1 when nothing is limited.
    float gain() const { return static_cast<float>(windowSum_ / double(window_.size())); }
    std::size_t latencyFrames() const { return window_.size(); }
    float ceiling() const { return ceiling_; }

private:
    float ceiling_;
    std::uint32_t holdFrames_;
    float releasePerFrame_;
    std::vector<float> window_;  // the held gains of the last look-ahead frames
    std::vector<float> delayLeft_;
    std::vector<float> delayRight_;
    std::size_t at_ = 0;
    double windowSum_;
    float held_ = 1;
    std::uint32_t holdLeft_ = 0;
};

}  // namespace sound
