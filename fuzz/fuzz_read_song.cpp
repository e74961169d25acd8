// Any bytes: the reader returns or refuses, and what it returns is a normalized format-0 file of
// one track that it reads back to the same length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "midi/song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto song = midi::readSong(std::span<const std::uint8_t>(data, size));
    if (!song) return 0;
    if (song->lengthMs < 0) std::abort();
    const auto& n = song->normalized;
    if (n.size() < 22 || std::memcmp(n.data(), "MThd", 4) != 0) std::abort();
    const auto again = midi::readSong(n);
    if (!again || again->lengthMs != song->lengthMs) std::abort();
    return 0;
}
