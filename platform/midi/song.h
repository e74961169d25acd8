#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace midi {

// A MIDI file read with a tolerant reader and flattened for playback.
struct Song {
    // A standard MIDI file, format 0, one track, 1000 ticks per quarter note at a fixed tempo of
    // one quarter note per second: one tick is one millisecond of playing time, with the file's
    // own tempo changes already worked in.
    std::vector<std::uint8_t> normalized;
    // Time of the end of the piece (the latest end of track), in milliseconds.
    std::int64_t lengthMs = 0;
};

// Reads any bytes; nullopt when they are not a MIDI file that can be played.
std::optional<Song> readSong(std::span<const std::uint8_t> bytes);

}  // namespace midi
