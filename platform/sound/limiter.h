#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// A look-ahead peak limiter for a stereo stream, cheap enough for the audio thread: a few
// operations a frame, no allocation after construction.
//
// The stream is watched in steps of 16 frames. Each step's required gain (ceiling over its
// loudest sample, at most 1) enters a hold stage: the gain drops at once, stays down for the
// hold time and then rises smoothly back to unity (faster the deeper it is, slowing down near
// unity, so that a loud piece does not pump). The gain applied is the mean of the last
// look-ahead window of those values, moving in a straight line from step to step, and the sound
// is delayed by the window and one step more: every frame leaves scaled by a gain no higher
// than its own step's required gain, so nothing ever passes the ceiling.
class Limiter {
public:
    struct Settings {
        double ceilingDb = -1.5;  // leaves room for converters and resampling downstream
        double lookaheadMs = 3;   // about the delay it adds
        double holdMs = 30;       // longer than a bass note's period: no ripple inside a cycle
        // From 20 dB of reduction back to within 0.1 dB of unity, once the hold has passed.
        double releaseMs = 400;
    };

    explicit Limiter(double sampleRate) : Limiter(sampleRate, Settings{}) {}
    Limiter(double sampleRate, const Settings& settings);

    // Limits two channels in place; the output lags the input by latencyFrames().
    void process(float* left, float* right, std::size_t frames) noexcept;

    // The gain applied to the last frame given out, 1 when nothing is limited.
    float gain() const { return rampStart_ + rampStep_ * float(filled_); }
    std::size_t latencyFrames() const { return delayLeft_.size(); }
    float ceiling() const { return ceiling_; }

private:
    static constexpr std::size_t kStep = 16;

    void endStep() noexcept;

    float ceiling_;
    std::uint32_t holdSteps_;
    float releasePerStep_;
    std::vector<float> window_;  // the held gains of the last look-ahead steps
    std::size_t windowAt_ = 0;
    std::vector<float> delayLeft_;
    std::vector<float> delayRight_;
    std::vector<float> recentNeeded_;  // the required gains of the steps still in the delay
    std::size_t recentAt_ = 0;
    std::size_t delayAt_ = 0;
    std::size_t filled_ = 0;  // frames of the current step
    float stepPeak_ = 0;
    float held_ = 1;
    std::uint32_t holdLeft_ = 0;
    float rampStart_ = 1;  // the gain over the current step: from rampStart_, rampStep_ a frame
    float rampStep_ = 0;
};

}  // namespace sound
