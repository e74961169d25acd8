#include "sound/limiter.h"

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
      holdFrames_(0),
      releasePerFrame_(0),
      window_(std::max<std::size_t>(1, std::lround(settings.lookaheadMs * sampleRate / 1000)), 1.f),
      delayLeft_(window_.size(), 0.f),
      delayRight_(window_.size(), 0.f),
      windowSum_(double(window_.size())) {
    // The hold must cover the look-ahead window, or a peak could leave it before its gain has.
    holdFrames_ = static_cast<std::uint32_t>(
        std::max<double>(double(window_.size()), std::lround(settings.holdMs * sampleRate / 1000)));
    // The release follows the logistic curve g' = k g (1 - g): linear in decibels while deep,
    // an exponential approach near unity. k is set by the time from -20 dB to -0.1 dB.
    const double k = (logit(std::pow(10.0, -0.1 / 20)) - logit(0.1)) / (settings.releaseMs / 1000);
    releasePerFrame_ = static_cast<float>(k / sampleRate);
}

void Limiter::process(float* left, float* right, std::size_t frames) noexcept {
    const std::size_t size = window_.size();
    const float inverse = 1.f / float(size);
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = left[i];
        const float r = right[i];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // An infinite sample takes the gain to its floor; it is then cut at the ceiling.
        const float needed =
            peak <= ceiling_ ? 1.f : std::max(ceiling_ / std::min(peak, 1e30f), 1e-6f);
        if (needed <= held_) {
            held_ = needed;
            holdLeft_ = holdFrames_;
        } else if (needed < 1.f && needed <= held_ * kStillLoud) {
            holdLeft_ = holdFrames_;  // a held note's peaks differ a little from cycle to cycle
        } else if (holdLeft_ > 0) {
            --holdLeft_;
        } else if (held_ < 1.f) {
            const float next = held_ + held_ * (1.f - held_) * releasePerFrame_;
            held_ = next > 0.99999f ? 1.f : next;  // the curve only reaches unity in the limit
        }

        windowSum_ += double(held_) - double(window_[at_]);
        window_[at_] = held_;
        const float gain = float(windowSum_) * inverse;
        const float outLeft = delayLeft_[at_] * gain;
        const float outRight = delayRight_[at_] * gain;
        delayLeft_[at_] = l;
        delayRight_[at_] = r;
        // Rounding in the running sum must never let a sample through the ceiling.
        left[i] = std::clamp(outLeft, -ceiling_, ceiling_);
        right[i] = std::clamp(outRight, -ceiling_, ceiling_);
        if (++at_ == size) {
            at_ = 0;
            // Sum afresh once a window, so that rounding cannot build up over a long piece.
            windowSum_ = std::accumulate(window_.begin(), window_.end(), 0.0);
        }
    }
}

}  // namespace sound
