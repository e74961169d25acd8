#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace sound {

// The slow side of the MIDI device: the synthesizer, the file and the sound server. Any call may
// take seconds (a big SoundFont, a sound server that does not answer), so AsyncSequencer makes
// them on a thread of its own, one at a time.
class Backend {
public:
    virtual ~Backend() = default;

    // The synthesizer and its SoundFont: 0, or mci::deviceNotReady when no SoundFont loads.
    virtual std::int32_t prepare() = 0;
    // Reads and checks the file and keeps it, silent, with no output: 0, mci::fileNotFound or
    // mci::invalidFile. Drops whatever was loaded or connected before.
    virtual std::int32_t load(std::string_view path) = 0;
    virtual std::int64_t loadedLengthMs() const = 0;
    // An output for the loaded piece: 0, mci::deviceNotReady (not prepared) or
    // mci::noAudioOutput. A sound server that does not answer within about two seconds fails it.
    virtual std::int32_t connect() = 0;
    // Plays the connected piece from its start.
    virtual std::int32_t play() = 0;
    virtual void stop() = 0;
    // Drops the output; the piece stays loaded. May wait as long as a hung sound server does.
    virtual void disconnect() = 0;
    // Milliseconds of sound made for the output so far: stands still when the output is stuck;
    // -1 when the backend cannot tell.
    virtual std::int64_t renderedMs() const = 0;
};

// Makes the backend, on the sound thread when first needed, and again after it gave none (a
// module that could not be loaded); nullptr counts as no sound output.
using BackendFactory = std::function<std::unique_ptr<Backend>()>;

}  // namespace sound
