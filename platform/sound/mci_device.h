#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/sound/async_sequencer.h"

namespace sound {

// The MIDI sequencer behind the command strings "open sequencer!<file> alias midi", "play midi",
// "stop midi", "close midi", "status midi length" and "status midi position". No command waits
// for the file, the synthesizer or the sound server: the backend runs on the sound thread of an
// AsyncSequencer. The program's backend comes from its sound module; fluidBackends() makes one
// over FluidSynth directly.
class MciDevice {
public:
    explicit MciDevice(BackendFactory backends, SoundTiming timing = {},
                       Log log = standardErrorLog());
    ~MciDevice();
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    // Makes the backend (the synthesizer and its SoundFont) on the sound thread.
    // Keeps the synthesizer ready while a countdown runs; see AsyncSequencer::keepReady.
    void keepReady(bool ready);

    // Carries out one command string (UTF-8). Returns 0 on success, an error code otherwise.
    // A reply is written into `reply` in place: the text, one NUL, the rest as it was.
    std::int32_t sendString(std::string_view command, std::span<char> reply);

    const AsyncSequencer& sequencer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sound
