#pragma once

#include <QLoggingCategory>

// The program's diagnostics on standard error, one category for each part. Warnings say a change
// the user must know of, with what the program does about it; debug messages, off unless
// QT_LOGGING_RULES turns them on ("deskclock.*.debug=true"), say why.
Q_DECLARE_LOGGING_CATEGORY(lcSound)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace platform {

// Each line as "deskclock: <message>" ("deskclock: debug: <message>" for debug lines).
void useProgramMessagePattern();

}  // namespace platform
