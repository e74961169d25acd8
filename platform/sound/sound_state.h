#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sound {

using SoundClock = std::chrono::steady_clock;

// What the calls want of the sound thread. Written by the calls alone.
struct Wanted {
    std::uint64_t generation = 0;  // one more at every open and close
    bool open = false;
    std::string path;
    std::uint64_t playRequests = 0;  // one more at every play
    bool playing = false;            // played and not stopped since
    SoundClock::time_point stoppedAt{};
    bool keep = false;  // keep the synthesizer ready: a countdown runs, an alarm may sound
    SoundClock::time_point releaseAt{};  // when the synthesizer goes, once nothing needs it
    std::uint64_t wakes = 0;             // one more at every call, for settled()
    bool quit = false;
};

// What the sound thread holds of the backend. Written by the sound thread alone.
struct Held {
    enum class File { none, loaded, refused };

    std::uint64_t generation = 0;  // the open or close the backend serves
    bool hasBackend = false;
    bool prepared = false;  // the synthesizer and its SoundFont are loaded
    File file = File::none;
    std::int32_t refusal = 0;  // why the file was refused
    std::int64_t length = 0;
    bool connected = false;         // the piece has an output
    std::uint64_t playApplied = 0;  // the play request the backend last carried out
    bool started = false;           // ... and it started sounding
    SoundClock::time_point startedAt{};
    bool playing = false;  // the backend plays
    bool missing = false;  // no output could be had, or it was lost; until an output is back
    SoundClock::time_point nextAttempt{};
    std::chrono::milliseconds retryDelay{};
    std::int64_t rendered = -1;  // the backend's count of sound made, at the last look
    SoundClock::time_point progressAt{};
    SoundClock::time_point nextLook{};
    std::uint64_t settledAt = ~std::uint64_t{0};  // the wakes it had seen when it found no work
    int attempts = 0;                             // attempts to connect that came to an end
};

enum class Action {
    wait,         // nothing is due before `due`
    quit,         // the device goes
    drop,         // another piece, or none: let go of the output and the file
    release,      // nothing has needed the synthesizer for a while: it goes, with its SoundFont
    makeBackend,  // load the sound module and make the backend
    load,         // read and check the file
    prepare,      // the synthesizer and its SoundFont
    connect,      // an output for the piece
    play,         // from the start
    stop,
    look,  // is the output still making sound?
};

struct Step {
    Action action = Action::wait;
    SoundClock::time_point due = SoundClock::time_point::max();  // for wait: until woken
};

// The one decision of the sound thread: what to do next, given what is wanted, what is held and
// the time. Pure, so that its table can be tested row by row.
Step next(const Wanted& wanted, const Held& held, SoundClock::time_point now);

}  // namespace sound
