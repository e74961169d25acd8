#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sound {

class Sequencer;

// Parses the six command strings of the alias "midi" and writes their replies; everything else
// is refused with nothing changed.
class CommandInterpreter {
public:
    explicit CommandInterpreter(Sequencer& sequencer) : sequencer_(sequencer) {}

    // Returns 0 or an mci:: error. On success the reply (a number for status, else empty) is
    // written into `reply` followed by one NUL, truncated to fit; on failure `reply` is untouched.
    std::int32_t execute(std::string_view command, std::span<char> reply);

    bool isOpen() const { return open_; }

private:
    std::int32_t open(std::string_view element);

    Sequencer& sequencer_;
    bool open_ = false;
};

}  // namespace sound
