#pragma once

#include <functional>
#include <string_view>

namespace sound {

// Where the sound library says what it has to say. `warning`: a change the user must know of,
// one whole line with what the alarm does about it. `debug`: the drivers' and FluidSynth's own
// messages, for finding out why.
enum class LogLevel { debug, warning };
using Log = std::function<void(LogLevel, std::string_view)>;

// Warnings to standard error as "deskclock: sound: ...", debug messages dropped: for programs
// and tests that give no log of their own.
Log standardErrorLog();

}  // namespace sound
