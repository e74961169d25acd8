#include "platform/sound/limiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sound {

namespace {

// Peaks within half a decibel of the held gain's keep it held.
constexpr float kStillLoud = 1.06f;

double logit(double g) {
    return std::log(g / (1 - g));
}

}  // namespace

Limiter::Limiter(double sampleRate, const Settings& settings)
    : ceiling_(static_cast<float>(std::pow(10.0, settings.ceilingDb / 20))),
      holdSteps_(0),
      releasePerStep_(0),
      window_(std::max<std::size_t>(
                  1, std::lround(settings.lookaheadMs * sampleRate / 1000 / double(kStep))),
              1.f),
      // The gain for a step is known only once the step is whole, so the sound waits one more.
      delayLeft_((window_.size() + 1) * kStep, 0.f),
      delayRight_(delayLeft_.size(), 0.f),
      recentNeeded_(window_.size() + 1, 1.f) {
    // The hold must cover the delay, or a peak could leave before its gain has.
    holdSteps_ = static_cast<std::uint32_t>(
        std::max<double>(double(window_.size() + 1),
                         std::lround(settings.holdMs * sampleRate / 1000 / double(kStep))));
    // The release follows the logistic curve g' = k g (1 - g): linear in decibels while deep,
    // an exponential approach near unity. k is set by the time from -20 dB to -0.1 dB.
    const double k = (logit(std::pow(10.0, -0.1 / 20)) - logit(0.1)) / (settings.releaseMs / 1000);
    releasePerStep_ = static_cast<float>(k * double(kStep) / sampleRate);
}

void Limiter::process(float* left, float* right, std::size_t frames) noexcept {
    while (frames > 0) {
        const std::size_t n = std::min(frames, kStep - filled_);
        float* delayedLeft = delayLeft_.data() + delayAt_;
        float* delayedRight = delayRight_.data() + delayAt_;
        float peak = stepPeak_;
        for (std::size_t i = 0; i < n; ++i) {
            const float l = left[i];
            const float r = right[i];
            peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
            const float gain = rampStart_ + rampStep_ * float(filled_ + i + 1);
            // Rounding in the ramp must never let a sample through the ceiling.
            left[i] = std::clamp(delayedLeft[i] * gain, -ceiling_, ceiling_);
            right[i] = std::clamp(delayedRight[i] * gain, -ceiling_, ceiling_);
            delayedLeft[i] = l;
            delayedRight[i] = r;
        }
        stepPeak_ = peak;
        filled_ += n;
        delayAt_ += n;
        left += n;
        right += n;
        frames -= n;
        if (filled_ == kStep) endStep();
    }
}

void Limiter::endStep() noexcept {
    // An infinite sample takes the gain to its floor; it is then cut at the ceiling.
    const float needed =
        stepPeak_ <= ceiling_ ? 1.f : std::max(ceiling_ / std::min(stepPeak_, 1e30f), 1e-6f);
    recentNeeded_[recentAt_] = needed;
    recentAt_ = recentAt_ + 1 == recentNeeded_.size() ? 0 : recentAt_ + 1;
    if (needed <= held_) {
        held_ = needed;
        holdLeft_ = holdSteps_;
    } else if (needed < 1.f && needed <= held_ * kStillLoud) {
        holdLeft_ = holdSteps_;  // a held note's peaks differ a little from cycle to cycle
    } else if (holdLeft_ > 0) {
        --holdLeft_;
    } else if (held_ < 1.f) {
        const float next = held_ + held_ * (1.f - held_) * releasePerStep_;
        // Never above what the steps still waiting in the delay need; the curve only reaches
        // unity in the limit.
        held_ = std::min(next > 0.99999f ? 1.f : next,
                         *std::min_element(recentNeeded_.begin(), recentNeeded_.end()));
    }
    window_[windowAt_] = held_;
    windowAt_ = windowAt_ + 1 == window_.size() ? 0 : windowAt_ + 1;

    const float previous = rampStart_ + rampStep_ * float(kStep);
    const float next = std::accumulate(window_.begin(), window_.end(), 0.f) / float(window_.size());
    rampStart_ = previous;
    rampStep_ = (next - previous) / float(kStep);
    stepPeak_ = 0;
    filled_ = 0;
    if (delayAt_ == delayLeft_.size()) delayAt_ = 0;
}

}  // namespace sound
