#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "sound/backend.h"
#include "sound/sequencer.h"

namespace sound {

// When the sound thread tries again and gives up. Tests put a clock of their own.
struct SoundTiming {
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds firstRetry{1000};  // doubled after each failed attempt ...
    std::chrono::milliseconds lastRetry{30000};  // ... up to this
    // An attempt to connect that has run this long counts as no output.
    std::chrono::milliseconds hungAfter{2000};
    // Output that has made no sound this long while a piece plays counts as lost.
    std::chrono::milliseconds stalledAfter{2500};
    // How long the destructor waits for the sound thread before leaving it behind.
    std::chrono::milliseconds exitWait{500};
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// The Sequencer that never waits: each call records what is wanted and returns at once, and a
// thread of its own drives the Backend (loading, connecting, playing, stopping). The calls read
// what that thread has last reported. The states are written down in async_sequencer.cpp.
class AsyncSequencer final : public Sequencer {
public:
    using Clock = std::chrono::steady_clock;
    // Made on the sound thread when first needed, and again after it gave none (a module that
    // could not be loaded); nullptr counts as no sound output.
    using BackendFactory = std::function<std::unique_ptr<Backend>()>;

    using Timing = SoundTiming;

    explicit AsyncSequencer(BackendFactory factory, Timing timing = {});
    // Stops the sound thread; one stuck in the backend is left to end by itself.
    ~AsyncSequencer() override;
    AsyncSequencer(const AsyncSequencer&) = delete;
    AsyncSequencer& operator=(const AsyncSequencer&) = delete;

    // Starts the sound thread and makes the backend, so the first open finds it ready.
    void preload();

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
    // Why the open piece was refused (mci::fileNotFound, mci::invalidFile), 0 when it was not.
    std::int32_t refusal() const;
    // True while a piece is open but no output can be had: it waits for one.
    bool outputMissing() const;
    // Attempts to load and connect that have come to an end, for tests.
    int connectAttempts() const;
    // Makes the sound thread look at the clock again (tests with a clock of their own).
    void wake();

private:
    struct Core;
    void ensureThread();

    // Shared with the sound thread, which may outlive this object when it is stuck.
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace sound
