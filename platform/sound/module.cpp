#include "sound/module.h"

#include "sound/mci_device.h"

extern "C" __attribute__((visibility("default"))) void deskclock_create_sound_device(
    std::unique_ptr<sound::Device>* device) {
    *device = std::make_unique<sound::MciDevice>();
}
