/*
 * Gives the MCI device a loader that opens deskclock-sound.so in the given folder, checks that its
 * interface number matches this build's, and asks it to create the synthesizer backend. The loader
 * keeps its own folder, log and SaidOnce across calls, so a failure repeated for the same reason
 * is warned of only once. keepReady and outputMissing pass straight through to the device.
 */
#include "platform/desktop/sound_module.h"

#include <QDir>
#include <QLibrary>
#include <memory>

#include "platform/desktop/sound_log.h"
#include "platform/log/categories.h"
#include "platform/log/said_once.h"
#include "platform/sound/module.h"

namespace platform {

namespace {

// On the sound thread. Never unloaded: the sound thread runs code of the module until the
// program ends. Why the module can't be had is said once.
std::unique_ptr<sound::Backend> loadBackend(const QString& folder, const sound::Log& log,
                                            SaidOnce& said) {
    // Every failure returns nullptr; the warning is said again only when the reason differs from
    // the last one said.
    auto refuse = [&said](const QString& why) {
        if (said.firstTime("module", why.toStdString())) {
            qCWarning(lcSound, "sound: no sound module: %s", qUtf8Printable(why));
        }
        return nullptr;
    };
    QLibrary library(QDir(folder).filePath(QStringLiteral("deskclock-sound.so")));
    const auto interface = reinterpret_cast<deskclock_sound_interface_fn>(
        library.resolve("deskclock_sound_interface"));
    if (!interface) return refuse(library.errorString());
    // The interface number is checked before the factory is resolved, so a module from another
    // build is called no further than this one function.
    if (const int theirs = interface(); theirs != sound::moduleInterface) {
        return refuse(QStringLiteral("%1 belongs to another build of deskclock (interface %2, "
                                     "this program needs %3); install the program and its "
                                     "module together")
                          .arg(library.fileName())
                          .arg(theirs)
                          .arg(sound::moduleInterface));
    }
    const auto create = reinterpret_cast<deskclock_create_sound_backend_fn>(
        library.resolve("deskclock_create_sound_backend"));
    if (!create) return refuse(library.errorString());
    std::unique_ptr<sound::Backend> backend;
    // The factory fills `backend` through the pointer; if it leaves it empty, null is returned
    // without any warning.
    create(&backend, &log);
    return backend;
}

}  // namespace

SoundModule::SoundModule(QString folder)
    : device_([folder = std::move(folder), log = soundLog(),
               said = SaidOnce()]() mutable { return loadBackend(folder, log, said); },
              {}, soundLog()) {}

void SoundModule::keepReady(bool ready) {
    device_.keepReady(ready);
}

bool SoundModule::outputMissing() const {
    return device_.sequencer().outputMissing();
}

}  // namespace platform
