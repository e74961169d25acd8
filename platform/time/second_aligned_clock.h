#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since boot, counting through suspend, moved forward by less than a second so that
// each of its whole seconds begins together with one of the wall clock's. A tick that falls just
// after the wall clock's second then reads it just after its own second too, never just before,
// so what it counts in whole seconds changes with the clock face, by one each tick.
//
// Suspend moves both clocks alike and NTP slews them alike; only a step of the wall clock (set by
// hand or by NTP) puts them out of line, until align is called. The count stays within seconds of
// the boot time, so in seconds it fits a signed 32-bit number for decades of uptime.
class SecondAlignedClock {
public:
    using Reading = std::function<std::chrono::nanoseconds()>;

    // `boot`: time since boot, counting through suspend; `wall`: time since the epoch.
    SecondAlignedClock(Reading boot, Reading wall);

    std::int64_t milliseconds() const;
    // Lines the seconds up with the wall clock's again, moving the count forward only, by less
    // than a second, so it never goes back.
    void align();

private:
    std::chrono::nanoseconds lag() const;

    Reading boot_;
    Reading wall_;
    std::chrono::nanoseconds offset_{0};
};

// The machine's own clocks: CLOCK_BOOTTIME and CLOCK_REALTIME.
std::chrono::nanoseconds bootTime();
std::chrono::nanoseconds wallTime();

}  // namespace platform
