#pragma once

#include <memory>

#include "sound/backend.h"

// The sound module's entry points. The program loads the module (FluidSynth and all it brings)
// on its sound thread once its window is up, so that start-up does not wait for those libraries.

namespace sound {
// What the program and the module must agree on: sound::Backend and the entry points below.
// Raised with every change to either, so that a module left from another build is refused
// instead of being called through an interface it doesn't have.
constexpr int moduleInterface = 2;
}  // namespace sound

extern "C" {
using deskclock_sound_interface_fn = int (*)();
int deskclock_sound_interface();
using deskclock_create_sound_backend_fn = void (*)(std::unique_ptr<sound::Backend>* backend);
void deskclock_create_sound_backend(std::unique_ptr<sound::Backend>* backend);
}
