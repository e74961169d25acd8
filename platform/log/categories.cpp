#include "platform/log/categories.h"

#include <QString>

Q_LOGGING_CATEGORY(lcSound, "deskclock.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesktop, "deskclock.desktop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindow, "deskclock.window", QtInfoMsg)

namespace platform {

void useProgramMessagePattern() {
    // Debug lines stand apart from the warnings a user reads. QT_MESSAGE_PATTERN, when set, wins.
    qSetMessagePattern(QStringLiteral("deskclock: %{if-debug}debug: %{endif}%{message}"));
}

}  // namespace platform
