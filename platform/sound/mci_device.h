#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace sound {

// The MIDI sequencer behind the command strings "open sequencer!<file> alias midi", "play midi",
// "stop midi", "close midi", "status midi length" and "status midi position", over FluidSynth
// and the desktop's sound server.
class MciDevice {
public:
    MciDevice();
    ~MciDevice();
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    // Starts loading the SoundFont off the calling thread; an open that comes earlier waits.
    void preload();

    // Carries out one command string (UTF-8). Returns 0 on success, an error code otherwise.
    // A reply is written into `reply` in place: the text, one NUL, the rest as it was.
    std::int32_t sendString(std::string_view command, std::span<char> reply);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sound
