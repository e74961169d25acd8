#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/sound/backend.h"
#include "platform/sound/log.h"
#include "platform/sound/sequencer.h"
#include "platform/sound/sound_state.h"
#include "platform/threads/helper_thread.h"

namespace sound {

// Every wait of the sound thread, on a clock of its own. Tests put a clock they move themselves.
struct SoundTiming {
    using Clock = SoundClock;
    std::chrono::milliseconds firstRetry{1000};  // doubled after each failed attempt ...
    std::chrono::milliseconds lastRetry{30000};  // ... up to this
    // A call to the sound server that has run this long counts as no output.
    std::chrono::milliseconds hungAfter{2000};
    // How often a playing piece's output is looked at ...
    std::chrono::milliseconds lookEvery{250};
    // ... and how long it may make no sound before it counts as lost.
    std::chrono::milliseconds stalledAfter{2500};
    // How long the synthesizer stays once nothing needs it, so that a user who stops and starts
    // again pays nothing.
    std::chrono::milliseconds releaseAfter{60000};
    // How long the destructor waits for the sound thread before leaving it behind.
    std::chrono::milliseconds exitWait{500};
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// The Sequencer that never waits: each call records what is wanted and returns at once, and a
// thread of its own drives the Backend (loading, connecting, playing, stopping) by the table of
// next() in sound_state.cpp. The queries read what that thread has last recorded.
class AsyncSequencer final : public Sequencer {
public:
    using Clock = SoundClock;
    using Timing = SoundTiming;

    explicit AsyncSequencer(BackendFactory factory, Timing timing = {},
                            Log log = standardErrorLog());
    // Stops the sound thread, waiting for it at most timing.exitWait; one still in the backend
    // then is left to end by itself.
    ~AsyncSequencer() override;
    AsyncSequencer(const AsyncSequencer&) = delete;
    AsyncSequencer& operator=(const AsyncSequencer&) = delete;

    // While `ready`, the backend and its synthesizer are made and kept, so that an alarm finds
    // them; an open piece keeps them too. Once neither does, they go after timing.releaseAfter.
    void keepReady(bool ready);

    // Open succeeds at once: a file found bad later makes the piece refused().
    std::int32_t open(std::string_view path) override;
    std::int32_t play() override;
    void stop() override;
    void close() override;
    // 0 until the file is read; the position is 0 until the piece sounds.
    std::int64_t lengthMs() const override;
    std::int64_t positionMs() const override;
    bool refused() const override;

    // True while the open piece plays through an output: its position moves.
    bool sounding() const;
    // Why the open piece was refused (mci::fileNotFound, mci::invalidFile, mci::deviceNotReady),
    // 0 when it was not.
    std::int32_t refusal() const;
    // True while a piece is open but no output can be had: it waits for one.
    bool outputMissing() const;
    // True while the synthesizer and its SoundFont are loaded.
    bool synthesizerLoaded() const;
    // Attempts to connect that have come to an end.
    int connectAttempts() const;
    // True once the sound thread has acted on every call so far and waits: for the clock, for a
    // call into the sound server, or for the next call. What tests wait for instead of sleeping.
    bool settled() const;
    // Makes the sound thread look at the clock again (tests with a clock of their own).
    void wake();

private:
    struct Core;
    template <class Change>
    void want(Change change, bool start = false);

    // Shared with the sound thread and its helpers, which may outlive this object.
    std::shared_ptr<Core> core_;
    platform::HelperThread thread_;  // last: it is waited for before the rest goes
};

}  // namespace sound
