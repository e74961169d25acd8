#include "sound/module.h"

#include "sound/fluid_sequencer.h"

extern "C" __attribute__((visibility("default"))) int deskclock_sound_interface() {
    return sound::moduleInterface;
}

extern "C" __attribute__((visibility("default"))) void deskclock_create_sound_backend(
    std::unique_ptr<sound::Backend>* backend) {
    auto fluid = std::make_unique<sound::FluidSequencer>();
    fluid->preload();
    *backend = std::move(fluid);
}
