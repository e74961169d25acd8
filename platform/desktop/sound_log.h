#pragma once

#include "platform/sound/log.h"

namespace platform {

// The sound library's log, into lcSound.
sound::Log soundLog();

}  // namespace platform
