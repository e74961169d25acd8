#pragma once

#include <memory>

#include "platform/sound/backend.h"
#include "platform/sound/log.h"

// The sound module's entry points. The program loads the module (FluidSynth and all it brings)
// on its sound thread when a countdown starts or an alarm plays, so that a clock that only shows
// the time neither waits for those libraries nor holds them.

namespace sound {
// What the program and the module must agree on: sound::Backend, sound::Log and the entry points
// below. Raised with every change to any of them, so that a module left from another build is
// refused instead of being called through an interface it doesn't have.
constexpr int moduleInterface = 3;
}  // namespace sound

extern "C" {
using deskclock_sound_interface_fn = int (*)();
int deskclock_sound_interface();
// A backend over FluidSynth that says what its libraries say through `log`.
using deskclock_create_sound_backend_fn = void (*)(std::unique_ptr<sound::Backend>* backend,
                                                   const sound::Log* log);
void deskclock_create_sound_backend(std::unique_ptr<sound::Backend>* backend,
                                    const sound::Log* log);
}
