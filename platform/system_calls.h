#pragma once

#include <QString>
#include <cstdint>

#include "platform/system.h"

namespace platform {

// The system functions the window's procedures call, under the names they are written with,
// carried out by a System: the desktop's, or a test's.
class SystemCalls {
protected:
    explicit SystemCalls(System& system) : system_(system) {}

    // One MIDI command string. The command and the reply cross as UTF-8; `reply` is the reply
    // buffer of `length` characters and comes back whole: the reply, its NUL and what the
    // buffer held behind them. `callback` is unused: no window is told when a command ends.
    std::int32_t mciSendStringA(const QString& command, QString& reply, std::int32_t length,
                                std::int32_t callback);
    // The millisecond clock.
    std::int64_t timeGetTime() { return system_.milliseconds(); }
    // A modal box with the text and an OK button.
    void MsgBox(const QString& prompt) { system_.messageBox(prompt); }
    // Ends the program at once.
    void End() { system_.end(); }

    System& system_;
};

}  // namespace platform
