/*
 * Turns the command strings into calls on a Sequencer and writes their replies. `open_` tracks
 * whether a piece is open; every command first drops a piece the sequencer has since refused, then
 * either opens one or runs one of five fixed verbs. Replies are NUL-terminated and truncated to
 * fit.
 */
#include "platform/sound/command_interpreter.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/sound/mci_errors.h"
#include "platform/sound/sequencer.h"

namespace sound {

namespace {

constexpr std::string_view openPrefix = "open sequencer!";
constexpr std::string_view aliasKeyword = " alias ";
constexpr std::string_view alias = "midi";

// Copies at most size-1 bytes and then one NUL, so a 4-byte reply given "12345" holds "123\0"; an
// empty span is left as it is.
void writeReply(std::span<char> reply, std::string_view text) {
    if (reply.empty()) return;
    const std::size_t n = std::min(text.size(), reply.size() - 1);
    std::copy_n(text.data(), n, reply.data());
    reply[n] = '\0';
}

void writeNumber(std::span<char> reply, std::int64_t value) {
    // The longest int64 in decimal, "-9223372036854775808", is 20 characters, so 24 always fits.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    writeReply(reply, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

enum class Verb { play, stop, close, length, position };

// The commands other than open, word for word.
std::optional<Verb> verbOf(std::string_view command) {
    constexpr std::pair<std::string_view, Verb> commands[] = {
        {"play midi", Verb::play},
        {"stop midi", Verb::stop},
        {"close midi", Verb::close},
        {"status midi length", Verb::length},
        {"status midi position", Verb::position},
    };
    for (const auto& [text, verb] : commands) {
        if (command == text) return verb;
    }
    return std::nullopt;
}

}  // namespace

std::int32_t CommandInterpreter::execute(std::string_view command, std::span<char> reply) {
    // A piece found unplayable after its open is as if never opened.
    if (open_ && sequencer_.refused()) {
        sequencer_.close();
        open_ = false;
    }
    if (command.starts_with(openPrefix)) {
        // The alias is taken from the last " alias ", so nothing inside a file name can change
        // what the command does.
        const std::string_view rest = command.substr(openPrefix.size());
        // For "open sequencer!a alias b.mid alias midi" the element is "a alias b.mid".
        const std::size_t at = rest.rfind(aliasKeyword);
        if (at == std::string_view::npos || rest.substr(at + aliasKeyword.size()) != alias) {
            return mci::unrecognizedCommand;
        }
        const std::int32_t result = open(rest.substr(0, at));
        // An empty reply writes just the NUL.
        if (result == mci::ok) writeReply(reply, {});
        return result;
    }

    const std::optional<Verb> verb = verbOf(command);
    if (!verb) return mci::unrecognizedCommand;
    // An unknown command is refused as unrecognized even when nothing is open.
    if (!open_) return mci::deviceNotOpen;
    switch (*verb) {
        case Verb::length:
            writeNumber(reply, sequencer_.lengthMs());
            return mci::ok;
        case Verb::position:
            writeNumber(reply, sequencer_.positionMs());
            return mci::ok;
        case Verb::play:
            // A failed play returns its error with the reply untouched.
            if (const std::int32_t result = sequencer_.play(); result != mci::ok) return result;
            break;
        case Verb::stop:
            sequencer_.stop();
            break;
        case Verb::close:
            sequencer_.close();
            open_ = false;
            break;
    }
    writeReply(reply, {});
    return mci::ok;
}

std::int32_t CommandInterpreter::open(std::string_view element) {
    if (open_) return mci::duplicateAlias;
    const std::int32_t result = sequencer_.open(element);
    // Only a successful open counts; a failed one leaves the interpreter closed.
    open_ = result == mci::ok;
    return result;
}

}  // namespace sound
