/*
 * Exports the module's C entry points: its interface number and a maker of a FluidSynth backend.
 */
#include "platform/sound/module.h"

#include "platform/sound/fluid_backend.h"

extern "C" __attribute__((visibility("default"))) int deskclock_sound_interface() {
    return sound::moduleInterface;
}

// Both pointers are dereferenced, so neither may be null.
extern "C" __attribute__((visibility("default"))) void deskclock_create_sound_backend(
    std::unique_ptr<sound::Backend>* backend, const sound::Log* log) {
    *backend = sound::fluidBackends({}, *log)();
}
