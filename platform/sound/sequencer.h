#pragma once

#include <cstdint>
#include <string_view>

namespace sound {

// One MIDI piece at a time, as the command strings drive it. The interpreter keeps track of
// whether a piece is open and calls the other functions only while one is.
class Sequencer {
public:
    virtual ~Sequencer() = default;

    // Opens the file at `path` (UTF-8, used as is); 0 or an mci:: error, with nothing left open.
    virtual std::int32_t open(std::string_view path) = 0;
    // Starts the piece from its beginning; 0 or an mci:: error.
    virtual std::int32_t play() = 0;
    // Silences the piece at once and freezes its position.
    virtual void stop() = 0;
    virtual void close() = 0;

    virtual std::int64_t lengthMs() const = 0;
    virtual std::int64_t positionMs() const = 0;
    // True once an open that succeeded has found the file unplayable after all: the piece then
    // reads as not open.
    virtual bool refused() const { return false; }
};

}  // namespace sound
