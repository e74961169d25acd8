#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

class QWidget;

namespace platform {

// What the window needs of the machine beyond its widgets. The desktop provides the real one;
// tests put their own in its place.
class System {
public:
    virtual ~System() = default;

    // One MIDI command string (UTF-8); the reply is written into `reply` in place.
    virtual std::int32_t sendMciString(std::string_view command, std::span<char> reply) = 0;
    // True while an alarm piece is open but no sound output can be had: it waits for one.
    virtual bool soundOutputMissing() { return false; }
    // Milliseconds of a clock that only moves forward and counts through suspend.
    virtual std::int64_t milliseconds() = 0;
    virtual QDateTime localNow() = 0;
    // The folder of the program's executable, without a separator at its end.
    virtual QString programFolder() = 0;
    virtual float screenWidthTwips() = 0;
    // Modal; the text and an OK button, above the owner window and centred on it.
    virtual void messageBox(QWidget& owner, const QString& text) = 0;
    // Ends the program at once: no further event is handled.
    virtual void end() = 0;
};

}  // namespace platform
