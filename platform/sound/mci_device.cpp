#include "sound/mci_device.h"

#include <mutex>

#include "sound/command_interpreter.h"
#include "sound/fluid_sequencer.h"

namespace sound {

// The lock lets the caller use the device from more than one thread; the audio thread never
// touches it.
struct MciDevice::Impl {
    std::mutex mutex;
    FluidSequencer sequencer;
    CommandInterpreter interpreter{sequencer};
};

MciDevice::MciDevice() : impl_(std::make_unique<Impl>()) {}

// Closes an open piece (the audio driver first) and waits for a preload still in flight.
MciDevice::~MciDevice() = default;

void MciDevice::preload() {
    std::lock_guard lock(impl_->mutex);
    impl_->sequencer.preload();
}

std::int32_t MciDevice::sendString(std::string_view command, std::span<char> reply) {
    std::lock_guard lock(impl_->mutex);
    return impl_->interpreter.execute(command, reply);
}

}  // namespace sound
