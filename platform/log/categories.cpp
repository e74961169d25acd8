#include "platform/log/categories.h"

#include <QString>

Q_LOGGING_CATEGORY(lcSound, "deskclock.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesktop, "deskclock.desktop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindow, "deskclock.window", QtInfoMsg)

namespace platform {

void useProgramMessagePattern() {
    // QT_MESSAGE_PATTERN, when set, still wins.
    qSetMessagePattern(QStringLiteral("deskclock: %{message}"));
}

}  // namespace platform
