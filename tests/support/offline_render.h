#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sound_test {

struct Rendering {
    double sampleRate = 0;
    std::vector<float> samples;  // stereo, interleaved, full scale at 1.0
};

// Plays a MIDI file's bytes as the alarm does (the program's reader, its synthesizer set-up, the
// limiter) as fast as the machine can, up to the piece's length plus `tailMs` for the last notes
// to die away. Nothing when the reader refuses the file or the SoundFont does not load.
std::optional<Rendering> renderOffline(std::span<const std::uint8_t> midiFile,
                                       const std::string& soundFont, int tailMs = 1500);

}  // namespace sound_test
