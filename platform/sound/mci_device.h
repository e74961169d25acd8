#pragma once

#include <memory>

#include "sound/device.h"

namespace sound {

// The MIDI sequencer behind the command strings "open sequencer!<file> alias midi", "play midi",
// "stop midi", "close midi", "status midi length" and "status midi position", over FluidSynth
// and the desktop's sound server.
class MciDevice : public Device {
public:
    MciDevice();
    ~MciDevice() override;
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    void preload() override;
    std::int32_t sendString(std::string_view command, std::span<char> reply) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sound
