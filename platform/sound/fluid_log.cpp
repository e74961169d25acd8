#include "sound/fluid_log.h"

#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace sound {

namespace {

const char* levelName(int level) {
    switch (level) {
        case FLUID_PANIC:
            return "panic";
        case FLUID_ERR:
            return "error";
        case FLUID_WARN:
            return "warning";
        case FLUID_INFO:
            return "info";
        default:
            return "debug";
    }
}

// Called from the audio thread too: one fprintf per message keeps lines whole.
void writeToStderr(int level, const char* message, void*) {
    std::fprintf(stderr, "deskclock: sound %s: %s\n", levelName(level), message);
}

}  // namespace

void routeFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        const bool verbose = std::getenv("DESKCLOCK_SOUND_DEBUG") != nullptr;
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            const bool chatter = level == FLUID_INFO || level == FLUID_DBG;
            fluid_set_log_function(level, chatter && !verbose ? nullptr : writeToStderr, nullptr);
        }
    });
}

}  // namespace sound
