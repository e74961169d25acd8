#pragma once

#include "platform/sound/log.h"

namespace sound {

// Sends FluidSynth's log, and ALSA's messages that its alsa driver brings, to `log` at debug
// level: they say why, and the sound thread says what it means for the alarm. Both libraries
// keep one log for the process, so the last call's log takes them. Any thread.
void routeFluidLog(Log log);

}  // namespace sound
