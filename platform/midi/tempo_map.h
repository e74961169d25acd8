#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace midi::detail {

// Turns ticks into microseconds, from the file's time division and the tempo changes.
class TempoMap {
public:
    static constexpr std::uint32_t kDefaultTempo = 500'000;

    // Nothing for a division of zero ticks.
    static std::optional<TempoMap> fromDivision(std::uint16_t division);

    // A tempo in microseconds per quarter note from `tick` on; ticks must not go back.
    // SMPTE time ignores tempo.
    void add(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);

    // `segment` is the caller's place in the map: ticks read in order seldom search.
    std::int64_t micros(std::uint32_t tick, std::size_t& segment) const;

    void reserve(std::size_t tempoChanges) { segments_.reserve(tempoChanges + 1); }

private:
    struct Segment {
        std::int64_t micros;
        std::uint32_t tick;
        std::uint32_t tempo;
    };

    TempoMap(bool smpte, std::int64_t numerator, std::int64_t denominator);

    bool smpte_;
    // SMPTE: microseconds per tick as a fraction; otherwise tempo / ticks per quarter.
    std::int64_t numerator_;
    std::int64_t denominator_;
    std::vector<Segment> segments_;
};

}  // namespace midi::detail
