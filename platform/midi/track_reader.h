#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace midi::detail {

// A track whose ticks pass this ends there: keeps every product of ticks and tempo within 64 bits.
inline constexpr std::int64_t kMaxTick = 0xFFFF'FFFF;

enum class EventKind : std::uint8_t { channel, sysex, tempo, endOfTrack, other };

struct Event {
    std::uint32_t tick = 0;
    EventKind kind = EventKind::other;
    std::array<std::uint8_t, 3> message{};  // channel message: status, then data bytes
    std::uint8_t messageSize = 0;
    std::span<const std::uint8_t> payload;  // sysex: the bytes after F0 and the length
    std::uint32_t tempo = 0;                // microseconds per quarter note
};

// Reads the events of one track chunk. Stops for good at End of Track, at the end of the bytes or
// at the first event that is cut short or malformed; the events before it stay valid.
// Running status survives meta and system-exclusive events, as many files expect, and data bytes
// are read without their top bit.
class TrackReader {
public:
    explicit TrackReader(std::span<const std::uint8_t> body) : body_(body) {}

    std::optional<Event> next();
    // After End of Track: where the bytes following it start.
    std::size_t position() const { return pos_; }
    bool sawEndOfTrack() const { return sawEnd_; }

private:
    std::optional<std::uint32_t> varLen();
    std::optional<std::span<const std::uint8_t>> block();
    bool dataBytes(std::size_t count, std::uint8_t* into);
    bool channel(std::uint8_t status, Event& e);
    bool meta(Event& e);
    bool sysex(std::uint8_t status, Event& e);
    bool systemCommon(std::uint8_t status);

    std::span<const std::uint8_t> body_;
    std::size_t pos_ = 0;
    std::int64_t tick_ = 0;
    std::uint8_t running_ = 0;
    bool done_ = false;
    bool sawEnd_ = false;
};

}  // namespace midi::detail
