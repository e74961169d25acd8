#include "sound/fluid_log.h"

#include <cstdarg>  // before ALSA's header, which needs va_list

#include <alsa/error.h>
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

// ALSA's own messages, which the alsa driver's attempts bring, go the same way.
void writeAlsaToStderr(const char* file, int line, const char* function, int error,
                       const char* format, ...) {
    if (quietHere) return;
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "deskclock: sound alsa: %s:%d (%s) %s%s%s\n", file, line, function,
                 message, error ? ": " : "", error ? snd_strerror(error) : "");
}

}  // namespace

void routeFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(writeAlsaToStderr);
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
