#include "platform/sound/log.h"

#include <cstdio>
#include <string>

namespace sound {

Log standardErrorLog() {
    return [](LogLevel level, std::string_view message) {
        if (level != LogLevel::warning) return;
        // One write per line, so that lines from two threads never tear.
        const std::string line = "deskclock: sound: " + std::string(message) + "\n";
        std::fputs(line.c_str(), stderr);
    };
}

}  // namespace sound
