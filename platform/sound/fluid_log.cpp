#include "sound/fluid_log.h"

#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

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

// FluidSynth warns about long periods because MIDI coming in live would wait for the next
// period. A file's events are timed by the sample clock, 64 frames at a time, whatever the period.
bool aboutLiveInputTiming(std::string_view message) {
    return message.starts_with("You have chosen 'audio.period-size'");
}

thread_local bool quietHere = false;

// Called from the audio thread too: one fprintf per message keeps lines whole.
void writeToStderr(int level, const char* message, void*) {
    if (quietHere && level != FLUID_PANIC) return;
    if (level == FLUID_WARN && aboutLiveInputTiming(message)) return;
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

QuietFluidLog::QuietFluidLog(bool quiet) : before_(quietHere) {
    quietHere = quietHere || quiet;
}

QuietFluidLog::~QuietFluidLog() {
    quietHere = before_;
}

}  // namespace sound
