#pragma once

#include <QString>
#include <future>
#include <memory>

#include "sound/device.h"

namespace platform {

// The MIDI device, from the sound module beside the program. Loading it is started in the
// background once the window shows; a command that comes earlier waits for it.
class SoundModule {
public:
    explicit SoundModule(QString folder);
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    void preload();
    // As sound::Device::sendString; "device not ready" when the module cannot be loaded.
    std::int32_t sendString(std::string_view command, std::span<char> reply);

private:
    sound::Device* device();

    QString folder_;
    // A load still in flight is waited for when the future goes.
    std::future<std::unique_ptr<sound::Device>> loading_;
    std::unique_ptr<sound::Device> device_;
    bool loaded_ = false;
};

}  // namespace platform
