/*
 * Converts track ticks to microseconds. fromDivision chooses either SMPTE time, a fixed fraction
 * per tick, or a map of segments, each holding the time and tick where a tempo starts. add appends
 * segments in tick order, and micros scales from the segment that covers a tick, starting its
 * search at the caller's remembered index.
 */
#include "platform/midi/tempo_map.h"

#include <algorithm>

namespace midi::detail {

std::optional<TempoMap> TempoMap::fromDivision(std::uint16_t division) {
    if ((division & 0x8000) == 0) {
        if (division == 0) return std::nullopt;
        return TempoMap(false, 1, division);
    }
    // Negative frames per second in the high byte, ticks per frame in the low one.
    const std::int64_t fps = 256 - (division >> 8);
    const std::int64_t ticksPerFrame = division & 0xFF;
    if (ticksPerFrame == 0) return std::nullopt;
    // 29 stands for 30000/1001 frames a second.
    if (fps == 29) return TempoMap(true, 1'000'000 * 1001, 30'000 * ticksPerFrame);  // drop frame
    return TempoMap(true, 1'000'000, fps * ticksPerFrame);
}

TempoMap::TempoMap(bool smpte, std::int64_t numerator, std::int64_t denominator)
    : smpte_(smpte),
      numerator_(numerator),
      denominator_(denominator),
      segments_{{0, 0, kDefaultTempo}} {}

void TempoMap::add(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
    if (smpte_) return;
    std::size_t last = segments_.size() - 1;
    // The new segment starts at the time its tick reaches under the tempo then in force.
    segments_.push_back({micros(tick, last), tick, microsecondsPerQuarter});
}

std::int64_t TempoMap::micros(std::uint32_t tick, std::size_t& segment) const {
    if (smpte_) return tick * numerator_ / denominator_;
    if (segment + 1 < segments_.size() && segments_[segment + 1].tick <= tick) {
        // Past the next change: many tracks may each cross many changes, so search.
        const auto after = std::upper_bound(
            segments_.begin() + static_cast<std::ptrdiff_t>(segment + 1), segments_.end(), tick,
            [](std::uint32_t t, const Segment& s) { return t < s.tick; });
        // upper_bound finds the first change after the tick, so the one before it is the last
        // change at or before it.
        segment = static_cast<std::size_t>(after - segments_.begin()) - 1;
    }
    const Segment& s = segments_[segment];
    // At 480 ticks per quarter and 500000 µs per quarter, tick 960 gives 960 × 500000 / 480 =
    // 1000000 µs.
    return s.micros + std::int64_t{tick - s.tick} * s.tempo / denominator_;
}

}  // namespace midi::detail
