// Any bytes: the reader returns or refuses, and what it returns is a normalized format-0 file of
// one track that it reads back to the same length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/midi/song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto song = midi::readSong(std::span<const std::uint8_t>(data, size));
    if (!song) return 0;
    if (song->lengthMs < 0) std::abort();
    const auto& n = song->normalized;
    // Format 0, one track, 1000 ticks a quarter, then the one track chunk filling the rest.
    constexpr std::uint8_t head[] = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                     0,   0,   1,   0x03, 0xE8, 'M', 'T', 'r', 'k'};
    if (n.size() < 22 || std::memcmp(n.data(), head, sizeof head) != 0) std::abort();
    const std::size_t body =
        std::size_t{n[18]} << 24 | std::size_t{n[19]} << 16 | std::size_t{n[20]} << 8 | n[21];
    if (body != n.size() - 22) std::abort();
    const auto again = midi::readSong(n);
    if (!again || again->lengthMs != song->lengthMs) std::abort();
    return 0;
}
