#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sound {

// The MIDI device behind the command strings, as the program sees it once loaded.
class Device {
public:
    virtual ~Device() = default;

    // Starts loading the SoundFont off the calling thread; an open that comes earlier waits.
    virtual void preload() = 0;

    // Carries out one command string (UTF-8). Returns 0 on success, an error code otherwise.
    // A reply is written into `reply` in place: the text, one NUL, the rest as it was.
    virtual std::int32_t sendString(std::string_view command, std::span<char> reply) = 0;
};

}  // namespace sound
