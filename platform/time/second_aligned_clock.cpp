#include "platform/time/second_aligned_clock.h"

#include <time.h>

namespace platform {

namespace {

using namespace std::chrono;

// Out of line by less than this either way counts as in line: ticks come 2 ms after the wall
// clock's second, by when such a count is more than a whole millisecond past its own.
constexpr nanoseconds kInLine = 500us;

nanoseconds positiveRemainder(nanoseconds value, nanoseconds divisor) {
    const nanoseconds rest = value % divisor;
    return rest < nanoseconds::zero() ? rest + divisor : rest;
}

nanoseconds reading(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

}  // namespace

nanoseconds bootTime() {
    return reading(CLOCK_BOOTTIME);
}

nanoseconds wallTime() {
    return reading(CLOCK_REALTIME);
}

SecondAlignedClock::SecondAlignedClock(Reading boot, Reading wall)
    : boot_(std::move(boot)), wall_(std::move(wall)) {
    offset_ = lag();
}

std::int64_t SecondAlignedClock::milliseconds() const {
    return duration_cast<std::chrono::milliseconds>(boot_() + offset_).count();
}

// How far the count's second begins before the wall clock's, 0 to 1 s.
nanoseconds SecondAlignedClock::lag() const {
    const nanoseconds wall = wall_();
    return positiveRemainder(wall - boot_() - offset_, 1s);
}

void SecondAlignedClock::align() {
    const nanoseconds lag = this->lag();
    if (lag < kInLine || lag > 1s - kInLine) return;
    offset_ += lag;
}

}  // namespace platform
