/*
 * Adapts the sound library's log to Qt logging: warnings go to lcSound as warnings and every other
 * level as debug, each prefixed "sound: ".
 */
#include "platform/desktop/sound_log.h"

#include <QString>

#include "platform/log/categories.h"

namespace platform {

sound::Log soundLog() {
    return [](sound::LogLevel level, std::string_view message) {
        // Converted by its length, because a string_view need not end in a NUL.
        const QString text = QString::fromUtf8(message.data(), qsizetype(message.size()));
        if (level == sound::LogLevel::warning) {
            qCWarning(lcSound, "sound: %s", qUtf8Printable(text));
        } else {
            qCDebug(lcSound, "sound: %s", qUtf8Printable(text));
        }
    };
}

}  // namespace platform
