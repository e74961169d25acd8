#include "platform/sound/mci_device.h"

#include <mutex>

#include "platform/sound/command_interpreter.h"

namespace sound {

// The lock lets the caller use the device from more than one thread; it is never held while
// the backend works.
struct MciDevice::Impl {
    Impl(BackendFactory backends, SoundTiming timing, Log log)
        : sequencer(std::move(backends), std::move(timing), std::move(log)) {}

    std::mutex mutex;
    AsyncSequencer sequencer;
    CommandInterpreter interpreter{sequencer};
};

MciDevice::MciDevice(BackendFactory backends, SoundTiming timing, Log log)
    : impl_(std::make_unique<Impl>(std::move(backends), std::move(timing), std::move(log))) {}

// Ends the sound thread, which closes an open piece; one stuck on a sound server that does not
// answer is left behind.
MciDevice::~MciDevice() = default;

void MciDevice::keepReady(bool ready) {
    impl_->sequencer.keepReady(ready);
}

std::int32_t MciDevice::sendString(std::string_view command, std::span<char> reply) {
    std::lock_guard lock(impl_->mutex);
    return impl_->interpreter.execute(command, reply);
}

const AsyncSequencer& MciDevice::sequencer() const {
    return impl_->sequencer;
}

}  // namespace sound
