#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

class QWidget;

namespace platform {

// A countdown that has run out, as the desktop is told of it, and what the user's answers run.
struct TimeUp {
    QString alarmName;                // the list's entry that plays
    int minutes = 0;                  // the countdown's interval
    std::function<void()> stopAlarm;  // what Stop Alarm does
    std::function<void()> again;      // the same countdown with the same alarm, started anew
};

// What the window needs of the machine beyond its widgets. The desktop provides the real one;
// tests put their own in its place.
class System {
public:
    virtual ~System() = default;

    // One MIDI command string (UTF-8); the reply is written into `reply` in place.
    virtual std::int32_t sendMciString(std::string_view command, std::span<char> reply) = 0;
    // Milliseconds of a clock that only moves forward and counts through suspend, its whole
    // seconds beginning with the wall clock's.
    virtual std::int64_t milliseconds() = 0;
    // Lines the millisecond clock's seconds up with the wall clock's again after the wall clock
    // was stepped; moves it forward by less than a second, or not at all.
    virtual void alignMilliseconds() = 0;
    virtual QDateTime localNow() = 0;
    // The folder of the program's executable, without a separator at its end.
    virtual QString programFolder() = 0;
    // The user's own alarms, listed after the program's: $XDG_DATA_HOME/deskclock/alarms (by
    // default ~/.local/share/deskclock/alarms), without a separator at its end; it may not exist.
    virtual QString userAlarmFolder() = 0;
    virtual float screenWidthTwips() = 0;
    // Modal; the text and an OK button, above the owner window and centred on it.
    virtual void messageBox(QWidget& owner, const QString& text) = 0;
    // Ends the program at once: no further event is handled.
    virtual void end() = 0;

    // True while an alarm piece is open but no sound output can be had: it waits for one.
    virtual bool soundOutputMissing() { return false; }
    // A countdown runs or an alarm plays: the synthesizer should be ready for the alarm. Loaded in
    // the background when it is not; it may go a while after neither is the case.
    virtual void keepSoundReady(bool /*ready*/) {}

    // The countdown has run out and its alarm plays: tells the user wherever they are, with ways
    // to stop the alarm and to start the same countdown again. Nothing waits for the desktop.
    virtual void announceTimeUp(QWidget& /*window*/, TimeUp /*timeUp*/) {}
    // The alarm has stopped: the announcement is taken back.
    virtual void withdrawTimeUp() {}
};

}  // namespace platform
