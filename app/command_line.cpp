/*
 * Reads the program's arguments into a CommandLine before Qt exists, driven by one constant table
 * of options that both the parser and the help text walk. readCommandLine looks up each argument
 * in the table, takes the following argument as the value of an option that names one, and records
 * the request; the first error returns a refusal with exit code 2. Only once every argument has
 * passed are --help and --version answered and the environment checked for a display, so a wrong
 * argument is reported with or without one. The helpers build the Exit results and make an
 * argument printable on one line.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>

#ifndef DESKCLOCK_VERSION
#error "app/CMakeLists.txt defines DESKCLOCK_VERSION as the project's version"
#endif

namespace app {

namespace {

// One row for each option. A new option is a row here, a case in readCommandLine, and an entry
// in data/man/deskclock.1 (tests/command_line.sh holds --help and the manual page to each other).
enum class OptionId { Help, Version, Countdown, Alarm, StopAlarm };

struct Option {
    OptionId id;
    std::string_view shortName;  // empty when the option has none
    std::string_view longName;
    std::string_view valueName;  // empty when the option takes no value
    std::string_view help;
};

constexpr std::array kOptions{
    Option{OptionId::Help, "-h", "--help", "", "show this help and exit"},
    Option{OptionId::Version, "", "--version", "", "show the program's version and exit"},
    Option{OptionId::Countdown, "", "--countdown", "MINUTES",
           "start a countdown of 1 to 720 minutes"},
    Option{OptionId::Alarm, "", "--alarm", "NAME", "the countdown's alarm, as the list shows it"},
    Option{OptionId::StopAlarm, "", "--stop-alarm", "", "stop the alarm of the running clock"},
};

// The refusal in readCommandLine and the table's help row spell out 720 themselves, and the
// slider's maximum in createControls is also 720, so a new bound must be changed in each of them.
constexpr int kLongestCountdown = 720;

// Whole minutes written as plain digits, 1 to 720; -1 otherwise.
int countdownMinutes(std::string_view text) {
    // More than three characters can't be 1 to 720 as plain digits, and the cap keeps the running
    // total from overflowing; an empty value fails here.
    if (text.empty() || text.size() > 3) return -1;
    int minutes = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        // Example: "125" gives 1, then 12, then 125.
        minutes = minutes * 10 + (c - '0');
    }
    // "0" or "000" falls below 1 and "999" is above 720, so both give -1; a leading zero within
    // three digits passes, so "090" is 90.
    return minutes >= 1 && minutes <= kLongestCountdown ? minutes : -1;
}

constexpr std::string_view kNoDisplay =
    "deskclock: no display to show the clock on; start it from a desktop session, or set "
    "DISPLAY\n";

// Only exact matches count, so "--countdown=5" or "-hv" is not found and is refused as an unknown
// option. Without the emptiness test, an empty argument would match the rows with no short name
// and be taken as --version.
const Option* findOption(std::string_view argument) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(), [argument](const Option& o) {
        return argument == o.longName || (!o.shortName.empty() && argument == o.shortName);
    });
    return found == kOptions.end() ? nullptr : &*found;
}

// An argument as one line can show it: control characters (a newline among them) become '?'.
std::string printable(std::string_view argument) {
    // Only bytes below 0x20 change. The cast keeps bytes of 0x80 and above, which are negative as
    // a signed char, from being turned into '?', so UTF-8 text is shown as given.
    std::string shown(argument);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; },
        '?');
    return shown;
}

// Every Exit result is built here; request, minutes and alarmName keep their defaults.
CommandLine ending(int code, std::string output, std::string errorLine) {
    CommandLine line;
    line.next = CommandLine::Next::Exit;
    line.exitCode = code;
    line.output = std::move(output);
    line.errorLine = std::move(errorLine);
    return line;
}

// Example: "-x" gives "deskclock: unknown option '-x'; 'deskclock --help' lists the options" and
// exit code 2.
CommandLine refuse(std::string_view what, std::string_view argument) {
    return ending(2, {},
                  "deskclock: " + std::string(what) + " '" + printable(argument) +
                      "'; 'deskclock --help' lists the options\n");
}

CommandLine answer(std::string text) {
    return ending(0, std::move(text), {});
}

// A variable set to an empty string counts as unset, so "DISPLAY=" alone gives no display.
bool isSet(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
}

// Qt's platform plugin needs one of these: an X display, a Wayland compositor, or a platform
// named by hand (offscreen, vnc, ...). Without any, QApplication aborts.
bool hasDisplay(const EnvironmentLookup& environment) {
    return isSet(environment, "DISPLAY") || isSet(environment, "WAYLAND_DISPLAY") ||
           isSet(environment, "QT_QPA_PLATFORM");
}

}  // namespace

CommandLine readCommandLine(std::span<const std::string_view> arguments,
                            const EnvironmentLookup& environment) {
    bool help = false;
    bool version = false;
    CommandLine start;
    bool alarmGiven = false;
    // Options may repeat: a later --countdown or --alarm replaces the earlier value.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const Option* option = findOption(argument);
        if (option == nullptr)
            return refuse(argument.starts_with('-') ? "unknown option" : "unexpected argument",
                          argument);
        std::string_view value;
        if (!option->valueName.empty()) {
            // The next argument is taken as the value even when it starts with '-', so "--alarm
            // --help" names an alarm "--help".
            if (i + 1 == arguments.size()) return refuse("a value is missing after", argument);
            value = arguments[++i];
        }
        switch (option->id) {
            case OptionId::Help:
                help = true;
                break;
            case OptionId::Version:
                version = true;
                break;
            case OptionId::Countdown:
                start.minutes = countdownMinutes(value);
                // Example: "--countdown 0" gives "a countdown is 1 to 720 minutes, not '0'". The
                // refusal is returned in place of start, so the -1 stored just above never reaches
                // the caller.
                if (start.minutes < 0) return refuse("a countdown is 1 to 720 minutes, not", value);
                // The two requests exclude each other in either order: "--stop-alarm --countdown
                // 5" is refused here, and "--countdown 5 --stop-alarm" is refused in the StopAlarm
                // case.
                if (start.request == CommandLine::Request::StopAlarm)
                    return refuse("--stop-alarm can't go with", argument);
                start.request = CommandLine::Request::Countdown;
                break;
            case OptionId::Alarm:
                if (value.empty()) return refuse("no alarm is named", value);
                start.alarmName = value;
                alarmGiven = true;
                break;
            case OptionId::StopAlarm:
                if (start.request == CommandLine::Request::Countdown)
                    return refuse("--countdown can't go with", argument);
                start.request = CommandLine::Request::StopAlarm;
                break;
        }
    }
    // This is checked after the loop so that order doesn't matter: "--alarm X --countdown 5"
    // passes, while --alarm alone or with --stop-alarm is refused.
    if (alarmGiven && start.request != CommandLine::Request::Countdown)
        return refuse("--alarm goes with --countdown, not alone:", start.alarmName);
    // Help wins over version. Because the loop has already run, "--help --bogus" still exits with
    // 2.
    if (help) return answer(helpText());
    if (version) return answer("deskclock " DESKCLOCK_VERSION "\n");
    if (!hasDisplay(environment)) return ending(1, {}, std::string(kNoDisplay));
    return start;
}

std::string helpText() {
    std::string text =
        "Usage: deskclock [OPTION]...\n"
        "Shows the time and date in a window kept above all others; a countdown of up to\n"
        "twelve hours ends in a MIDI alarm. Close the window to quit.\n"
        "\n"
        "Options:\n";
    for (const Option& option : kOptions) {
        std::string names =
            option.shortName.empty() ? "    " : std::string(option.shortName) + ", ";
        names += option.longName;
        if (!option.valueName.empty()) names += " " + std::string(option.valueName);
        // The name column is at least 24 wide and always ends in at least two spaces, so a long
        // name pushes its help text right instead of touching it; the four spaces given to a
        // missing short name line up long names under "-h, ".
        names.resize(std::max<std::size_t>(names.size() + 2, 24), ' ');
        text += "  " + names + std::string(option.help) + "\n";
    }
    text +=
        "\n"
        "The clock needs a display: start it from a desktop session, where DISPLAY or\n"
        "WAYLAND_DISPLAY is set. The alarms are the .mid files beside the program and in\n"
        "$XDG_DATA_HOME/deskclock/alarms/. One clock runs in a session: a later start\n"
        "hands its countdown or Stop Alarm to it and ends. More in deskclock(1).\n";
    return text;
}

}  // namespace app
