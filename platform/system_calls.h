#pragma once

#include <QString>
#include <cstdint>

#include "platform/system.h"

namespace platform {

// The system functions the window's procedures call, by the names the procedures use, carried
// out by a System: the desktop's, or a test's.
class SystemCalls {
protected:
    // Message boxes are the owner's: above it and centred on it.
    SystemCalls(System& system, QWidget& owner) : system_(system), owner_(owner) {}

    // One MIDI command string. The command and the reply cross as UTF-8; `reply` is the reply
    // buffer of `length` characters and comes back whole: the reply, its NUL and what the
    // buffer held behind them. `callback` is unused: no window is told when a command ends.
    std::int32_t mciSendStringA(const QString& command, QString& reply, std::int32_t length,
                                std::int32_t callback);
    // The millisecond clock.
    std::int64_t timeGetTime() { return system_.milliseconds(); }
    // A modal box with the text and an OK button. The ticks go on while it waits, so the clock,
    // the countdown and a playing alarm don't stop; each refusal has made all of its changes
    // before it shows its box.
    void MsgBox(const QString& prompt) { system_.messageBox(owner_, prompt); }
    // Ends the program at once.
    void End() { system_.end(); }

    System& system_;
    QWidget& owner_;
};

}  // namespace platform
