#include "platform/sound/fluid_log.h"

#include <cstdarg>  // before ALSA's header, which needs va_list

#include <alsa/error.h>
#include <fluidsynth.h>

#include <cstdio>
#include <mutex>
#include <string>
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

// The libraries' logs are the process's: so is where they go.
std::mutex sinkMutex;
Log& sink() {
    static Log log;
    return log;
}

void forward(const std::string& message) {
    Log log;
    {
        std::lock_guard lock(sinkMutex);
        log = sink();
    }
    if (log) log(LogLevel::debug, message);
}

void fromFluid(int level, const char* message, void*) {
    if (level == FLUID_WARN && aboutLiveInputTiming(message)) return;
    forward(std::string("fluidsynth ") + levelName(level) + ": " + message);
}

void fromAlsa(const char* file, int line, const char* function, int error, const char* format,
              ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    forward(std::string("alsa: ") + file + ":" + std::to_string(line) + " (" + function + ") " +
            message + (error ? std::string(": ") + snd_strerror(error) : std::string()));
}

}  // namespace

void routeFluidLog(Log log) {
    {
        std::lock_guard lock(sinkMutex);
        sink() = std::move(log);
    }
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(fromAlsa);
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, fromFluid, nullptr);
        }
    });
}

}  // namespace sound
