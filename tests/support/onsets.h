#pragma once

// Onset envelopes: when notes start in a rendering, whatever the synthesizer's level and timbre.
// Two renderings of the same notes correlate closely; notes at other times do not.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace onsets {

constexpr double kFrameSeconds = 0.010;

// Per 10 ms frame, how much the log-compressed loudness rose over the frame before (falls count
// as nothing): a peak at each note's start.
inline std::vector<double> envelope(const std::vector<float>& interleaved, int channels,
                                    double rate) {
    const auto frameLength = static_cast<std::size_t>(rate * kFrameSeconds);
    const std::size_t frames = interleaved.size() / std::size_t(channels) / frameLength;
    std::vector<double> level(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        const std::size_t from = f * frameLength * std::size_t(channels);
        for (std::size_t i = from; i < from + frameLength * std::size_t(channels); ++i) {
            sum += double(interleaved[i]) * interleaved[i];
        }
        // Relative to full scale, floored at -60 dB so that noise and reverb tails stay flat.
        level[f] = std::max(-60.0, 10 * std::log10(sum / double(frameLength * channels) + 1e-12));
    }
    std::vector<double> rise(frames, 0.0);
    for (std::size_t f = 1; f < frames; ++f) rise[f] = std::max(0.0, level[f] - level[f - 1]);
    return rise;
}

// Pearson correlation of two envelopes, the best over shifts of up to `maxShiftFrames` either
// way (two players may start a piece a few milliseconds apart).
inline double correlation(const std::vector<double>& a, const std::vector<double>& b,
                          int maxShiftFrames = 5) {
    const std::size_t n = std::max(a.size(), b.size());
    const auto at = [](const std::vector<double>& v, std::ptrdiff_t i) {
        return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : 0.0;
    };
    double best = -1;
    for (int shift = -maxShiftFrames; shift <= maxShiftFrames; ++shift) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = at(a, std::ptrdiff_t(i));
            const double y = at(b, std::ptrdiff_t(i) + shift);
            sa += x;
            sb += y;
            saa += x * x;
            sbb += y * y;
            sab += x * y;
        }
        const double count = double(n);
        const double cov = sab - sa * sb / count;
        const double var = (saa - sa * sa / count) * (sbb - sb * sb / count);
        if (var > 0) best = std::max(best, cov / std::sqrt(var));
    }
    return best;
}

}  // namespace onsets
