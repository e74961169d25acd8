#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

// The program's command line, read before any Qt application exists: `--help` and `--version`
// answer without a display, and a start without one ends with a line that says how to start the
// clock instead of Qt's abort. Plain C++, so that it runs before Qt and in a table-driven test.
namespace app {

// What main does next.
struct CommandLine {
    enum class Next { StartClock, Exit };
    // What the clock is asked to do once its window is up (the running clock's, when there is
    // one in the session): nothing more, a countdown, or Stop Alarm.
    enum class Request { None, Countdown, StopAlarm };
    Next next = Next::StartClock;
    int exitCode = 0;       // with Exit: 0 answered, 1 no display, 2 a wrong command line
    std::string output;     // for standard output (--help, --version)
    std::string errorLine;  // one line for standard error, with its newline
    Request request = Request::None;
    int minutes = 0;        // with Countdown: 1 to 720
    std::string alarmName;  // with Countdown: as the list shows it; empty: the chosen alarm
};

// The environment variable's value, or nullptr when unset (std::getenv in the program).
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Reads the arguments after the program's name. Options are checked first, so a wrong one is
// reported (exit 2) with or without a display; with none of DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM set, the clock can't show and the answer is Exit with code 1.
CommandLine readCommandLine(std::span<const std::string_view> arguments,
                            const EnvironmentLookup& environment);

// The text of `deskclock --help`, built from the table of options.
std::string helpText();

}  // namespace app
