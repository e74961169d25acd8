#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace platform {

// The wall clock: real time since the epoch, as the user, NTP or a resume from suspend may step
// it. Tests put their own in its place.
using WallClock = std::function<std::chrono::system_clock::time_point()>;
WallClock systemWallClock();

// What the timer does when a wait ends at `now`: whether it raises a tick, and how long it waits
// for the next one.
struct TickPlan {
    bool tick = false;
    std::chrono::milliseconds wait{};
};
// Ticks fall just after each whole multiple of `interval` on the wall clock (each whole second
// for 1000 ms), so a clock face changes with the second it shows. A wait that ends a little before
// such a moment (the wall clock was set back a little) waits out the rest instead of ticking.
TickPlan planTick(std::chrono::system_clock::time_point now, std::chrono::milliseconds interval);

// Raises timeout every Interval milliseconds while enabled, each time just after a whole multiple
// of the interval on the wall clock. Each wait is planned afresh from the wall clock, so the ticks
// never drift, and after the wall clock is stepped or the computer resumes they are back on the
// second by the second tick.
class IntervalTimer : public QObject {
    Q_OBJECT

public:
    explicit IntervalTimer(QObject* parent, WallClock wallClock = systemWallClock());

    int interval() const { return static_cast<int>(interval_.count()); }
    void setInterval(int milliseconds);
    Qt::TimerType timerType() const { return wait_.timerType(); }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // The wait armed last, from the moment it was armed.
    std::chrono::milliseconds armedWait() const { return armed_; }

signals:
    void timeout();

private:
    void arm(std::chrono::milliseconds wait);
    void waitEnded();

    WallClock wallClock_;
    QTimer wait_;
    std::chrono::milliseconds interval_{0};
    std::chrono::milliseconds armed_{0};
    bool enabled_ = false;
};

}  // namespace platform
