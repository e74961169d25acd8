#pragma once

namespace sound {

// Sends FluidSynth's log, and this library's own messages written with fluid_log(), to stderr
// with a "deskclock:" prefix. Info and debug messages only appear when DESKCLOCK_SOUND_DEBUG is
// set. Safe to call from any thread, any number of times.
void routeFluidLog();

// While one lives, FluidSynth's messages made on its thread are not shown (when `quiet`): for
// attempts that repeat a failure already told.
class QuietFluidLog {
public:
    explicit QuietFluidLog(bool quiet);
    ~QuietFluidLog();
    QuietFluidLog(const QuietFluidLog&) = delete;
    QuietFluidLog& operator=(const QuietFluidLog&) = delete;

private:
    bool before_;
};

}  // namespace sound
