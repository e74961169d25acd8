/*
 * Loads the MIDI device from the shared module in the program's folder, once. preload starts the
 * load on a worker thread, and the first command takes the device from that future, or loads it on
 * the spot when no load was started. A module that can't be loaded leaves a null device, and every
 * command then answers device not ready.
 */
#include "platform/sound_module.h"

#include <QDir>
#include <QLibrary>
#include <QtDebug>
#include <system_error>

#include "sound/mci_errors.h"
#include "sound/module.h"

namespace platform {

namespace {

std::unique_ptr<sound::Device> loadDevice(const QString& folder) {
    // Never unloaded: the device's threads run code of the module until the program ends.
    QLibrary library(QDir(folder).filePath(QStringLiteral("deskclock-sound.so")));
    const auto create = reinterpret_cast<deskclock_create_sound_device_fn>(
        library.resolve("deskclock_create_sound_device"));
    if (!create) {
        qWarning("no sound: %s", qPrintable(library.errorString()));
        return nullptr;
    }
    std::unique_ptr<sound::Device> device;
    create(&device);
    if (device) device->preload();
    return device;
}

}  // namespace

SoundModule::SoundModule(QString folder) : folder_(std::move(folder)) {}

void SoundModule::preload() {
    // A finished load or one in flight is not started again.
    if (loaded_ || loading_.valid()) return;
    try {
        loading_ = std::async(std::launch::async, loadDevice, folder_);
    } catch (const std::system_error&) {
        // No thread to spare: the first command loads the module itself.
    }
}

sound::Device* SoundModule::device() {
    if (!loaded_) {
        // get() waits for a load in flight and leaves the future empty; loaded_ then keeps preload
        // from starting another.
        device_ = loading_.valid() ? loading_.get() : loadDevice(folder_);
        loaded_ = true;
    }
    return device_.get();
}

std::int32_t SoundModule::sendString(std::string_view command, std::span<char> reply) {
    sound::Device* const midi = device();
    return midi ? midi->sendString(command, reply) : sound::mci::deviceNotReady;
}

}  // namespace platform
