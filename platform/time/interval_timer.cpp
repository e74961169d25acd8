#include "platform/time/interval_timer.h"

namespace platform {

namespace {

using namespace std::chrono;

// Past the whole second by this much the wall clock has surely turned, and so has a millisecond
// count whose seconds begin within half a millisecond of the wall clock's, by a whole millisecond.
constexpr milliseconds kMargin{2};

}  // namespace

WallClock systemWallClock() {
    return [] { return system_clock::now(); };
}

TickPlan planTick(system_clock::time_point now, milliseconds interval) {
    const nanoseconds period = std::max(interval, milliseconds(1));
    nanoseconds phase = now.time_since_epoch() % period;
    if (phase < nanoseconds::zero()) phase += period;
    const nanoseconds toBoundary = period - phase;
    // Whole milliseconds, rounded up, so the wait never ends before the boundary.
    const milliseconds wait = ceil<milliseconds>(toBoundary) + kMargin;
    const bool early = toBoundary <= period / 20;
    return {!early, wait};
}

IntervalTimer::IntervalTimer(QObject* parent, WallClock wallClock)
    : QObject(parent), wallClock_(std::move(wallClock)), wait_(this) {
    wait_.setTimerType(Qt::PreciseTimer);
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, &IntervalTimer::waitEnded);
}

void IntervalTimer::setInterval(int milliseconds) {
    interval_ = std::chrono::milliseconds(milliseconds);
    if (enabled_) arm(planTick(wallClock_(), interval_).wait);
}

void IntervalTimer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
        arm(planTick(wallClock_(), interval_).wait);
    else
        wait_.stop();
}

void IntervalTimer::arm(std::chrono::milliseconds wait) {
    armed_ = wait;
    wait_.start(wait);
}

// The next wait is armed before the tick is raised, so a tick that disables the timer leaves it
// disabled.
void IntervalTimer::waitEnded() {
    const TickPlan plan = planTick(wallClock_(), interval_);
    arm(plan.wait);
    if (plan.tick) emit timeout();
}

}  // namespace platform
