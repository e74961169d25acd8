#pragma once

#include <memory>

#include "sound/device.h"

// The sound module's one entry point. The program loads the module (FluidSynth and all it
// brings) once its window is up, so that start-up does not wait for those libraries.
extern "C" {
using deskclock_create_sound_device_fn = void (*)(std::unique_ptr<sound::Device>* device);
void deskclock_create_sound_device(std::unique_ptr<sound::Device>* device);
}
