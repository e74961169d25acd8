#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/sound/mci_device.h"

namespace platform {

// The MIDI device behind the command strings. Its synthesizer comes from the sound module beside
// the program, loaded on the sound thread once the window shows (or at the first open); no
// command waits for it. Without the module a piece waits for output as it would without a
// sound server.
class SoundModule {
public:
    explicit SoundModule(QString folder);
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    // A countdown runs or an alarm may sound: the module, the synthesizer and its SoundFont load
    // on the sound thread and stay; a minute after nothing needs them, the synthesizer goes.
    void keepReady(bool ready);
    std::int32_t sendString(std::string_view command, std::span<char> reply) {
        return device_.sendString(command, reply);
    }
    // True while a piece is open but no sound output can be had. Any thread.
    bool outputMissing() const;

private:
    sound::MciDevice device_;
};

}  // namespace platform
