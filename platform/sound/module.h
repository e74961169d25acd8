#pragma once

#include <memory>

#include "sound/backend.h"

// The sound module's one entry point. The program loads the module (FluidSynth and all it
// brings) on its sound thread once its window is up, so that start-up does not wait for those
// libraries.
extern "C" {
using deskclock_create_sound_backend_fn = void (*)(std::unique_ptr<sound::Backend>* backend);
void deskclock_create_sound_backend(std::unique_ptr<sound::Backend>* backend);
}
