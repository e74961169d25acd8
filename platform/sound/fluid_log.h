#pragma once

namespace sound {

// Sends FluidSynth's log, and this library's own messages written with fluid_log(), to stderr
// with a "deskclock:" prefix. Info and debug messages only appear when DESKCLOCK_SOUND_DEBUG is
// set. Safe to call from any thread, any number of times.
void routeFluidLog();

}  // namespace sound
