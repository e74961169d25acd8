#pragma once

// Standard MIDI File fixtures for tests, built byte by byte so a test shows exactly what it feeds.
//
//   smf::Track t;
//   t.program(0, 0, 19).noteOn(0, 0, 60, 100).noteOff(480, 0, 60).endOfTrack();
//   smf::Bytes f = smf::file(1, 480, {t});              // header + one MTrk chunk
//   smf::Bytes g = smf::join(smf::header(0, 1, smf::smpte(25, 40)), smf::trackChunk(t));
//
// A track holds exactly what was written: leave out endOfTrack() for a track without one, use
// event() or raw() for running status or invalid bytes. For broken files: trackChunk() with a
// declared length that differs from the body, truncated(), and chunk() for any chunk type.
// rmid() wraps a file in a RIFF "RMID" container.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace smf {

using Bytes = std::vector<std::uint8_t>;

// The given byte strings one after another.
template <typename... More>
Bytes join(Bytes first, const More&... more) {
    (first.insert(first.end(), std::begin(more), std::end(more)), ...);
    return first;
}

inline Bytes be16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

inline Bytes be32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

inline Bytes le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// Variable-length quantity: 7 bits a byte, most significant first, high bit set on all but the
// last. Values above 0x0FFFFFFF give the five-byte form real files never hold.
inline Bytes vlq(std::uint32_t v) {
    Bytes out{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    return out;
}

// The division word for SMPTE time: frames per second (24, 25, 29 or 30) and ticks per frame.
inline std::uint16_t smpte(int framesPerSecond, int ticksPerFrame) {
    return static_cast<std::uint16_t>(((-framesPerSecond) & 0xFF) << 8 | (ticksPerFrame & 0xFF));
}

// Any chunk: four-character type, a declared length (the body's own unless given), the body.
inline Bytes chunk(std::string_view type, const Bytes& body, std::uint32_t declaredLength) {
    Bytes out(type.begin(), type.end());
    return join(out, be32(declaredLength), body);
}
inline Bytes chunk(std::string_view type, const Bytes& body) {
    return chunk(type, body, static_cast<std::uint32_t>(body.size()));
}

// "MThd" with the usual six-byte body.
inline Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    return chunk("MThd", join(be16(format), be16(tracks), be16(division)));
}

class Track {
public:
    // A delta time followed by the given bytes as they are (running status, broken events).
    Track& event(std::uint32_t delta, const Bytes& bytes) {
        body_ = join(std::move(body_), vlq(delta), bytes);
        return *this;
    }
    // Bytes with no delta time in front of them.
    Track& raw(const Bytes& bytes) {
        body_ = join(std::move(body_), bytes);
        return *this;
    }
    Track& noteOn(std::uint32_t delta, int channel, int key, int velocity) {
        return event(delta, {status(0x90, channel), byte(key), byte(velocity)});
    }
    Track& noteOff(std::uint32_t delta, int channel, int key, int velocity = 64) {
        return event(delta, {status(0x80, channel), byte(key), byte(velocity)});
    }
    Track& program(std::uint32_t delta, int channel, int program) {
        return event(delta, {status(0xC0, channel), byte(program)});
    }
    Track& controller(std::uint32_t delta, int channel, int number, int value) {
        return event(delta, {status(0xB0, channel), byte(number), byte(value)});
    }
    Track& meta(std::uint32_t delta, int type, const Bytes& data) {
        return event(delta, join(Bytes{0xFF, byte(type)},
                                 vlq(static_cast<std::uint32_t>(data.size())), data));
    }
    Track& tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
        const Bytes b = be32(microsecondsPerQuarter);
        return meta(delta, 0x51, {b[1], b[2], b[3]});
    }
    // F0 sysex: the data after F0, normally ending in F7.
    Track& sysex(std::uint32_t delta, const Bytes& data) {
        return event(delta, join(Bytes{0xF0}, vlq(static_cast<std::uint32_t>(data.size())), data));
    }
    Track& endOfTrack(std::uint32_t delta = 0) { return meta(delta, 0x2F, {}); }

    const Bytes& body() const { return body_; }

private:
    static std::uint8_t byte(int v) { return static_cast<std::uint8_t>(v); }
    static std::uint8_t status(int kind, int channel) { return byte(kind | (channel & 0x0F)); }

    Bytes body_;
};

inline Bytes trackChunk(const Track& t) {
    return chunk("MTrk", t.body());
}
// A track chunk whose length field says something else than the body's size.
inline Bytes trackChunk(const Track& t, std::uint32_t declaredLength) {
    return chunk("MTrk", t.body(), declaredLength);
}

// A whole file: header declaring as many tracks as given, then their chunks.
inline Bytes file(std::uint16_t format, std::uint16_t division,
                  std::initializer_list<Track> tracks) {
    Bytes out = header(format, static_cast<std::uint16_t>(tracks.size()), division);
    for (const Track& t : tracks) out = join(std::move(out), trackChunk(t));
    return out;
}

// The first n bytes (all of them when n is larger).
inline Bytes truncated(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n < b.size() ? n : b.size()));
}

// RIFF "RMID" container with the file in its "data" chunk (padded to an even size).
inline Bytes rmid(const Bytes& smfFile) {
    Bytes data =
        join(Bytes{'d', 'a', 't', 'a'}, le32(static_cast<std::uint32_t>(smfFile.size())), smfFile);
    if (smfFile.size() % 2) data.push_back(0);
    const Bytes form = join(Bytes{'R', 'M', 'I', 'D'}, data);
    return join(Bytes{'R', 'I', 'F', 'F'}, le32(static_cast<std::uint32_t>(form.size())), form);
}

// An organ playing one chord after another, about `bytes` long: hours of music in a valid file.
inline Bytes organChords(std::size_t bytes) {
    Bytes body = Track().tempo(0, 500'000).program(0, 0, 19).body();
    const Bytes chord{0x00, 0x90, 0x3C, 0x64, 0x00, 0x90, 0x43, 0x64, 0x83,
                      0x60, 0x80, 0x3C, 0x40, 0x00, 0x80, 0x43, 0x40};
    while (body.size() + chord.size() + 4 < bytes)
        body.insert(body.end(), chord.begin(), chord.end());
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return join(header(0, 1, 480), chunk("MTrk", body));
}

}  // namespace smf
