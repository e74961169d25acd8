#include "sound/async_sequencer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "sound/mci_errors.h"
#include "sound/play_clock.h"

namespace sound {

// The open piece, as the calls see it, and what the sound thread does about it:
//
//   closed --open--> loading --file missing, bad, too large--> refused
//                       |                                   (reads as not open; close or a new
//                       |                                    open leaves it)
//                       +--file read, output tried-----------+
//                       |                                    |
//                       v                                    v
//                     ready <--output back------------- waiting --retry due: 1, 2, 4 ... 30 s-+
//                       |                                 ^   ^                               |
//                     play                   output lost  |   +---no output, or no answer-----+
//                       v                (no sound made   |       within 2 s
//   stopped <--stop-- sounding --------- for 2.5 s)-------+
//      |                 ^
//      +------play-------+        (play from ready, sounding or stopped: "starting" until the
//                                  sound thread has started the piece from its beginning)
//
// Close leaves any state for closed at once; the sound thread then drops the output, which may
// take as long as a hung sound server does. Answers of the calls in each state:
//   length:   0 while closed, loading or refused; the piece's length once its file is read.
//   position: 0 until the piece sounds; then the time since it started sounding, up to the length.
// So a piece that waits for output shows no progress and never reaches its end, and one found bad
// reads as not open; the alarm's monitor moves on from the latter only.
namespace {

enum class Phase { closed, loading, refused, waiting, ready, starting, sounding, stopped };

const char* reasonOf(std::int32_t code) {
    switch (code) {
        case mci::fileNotFound:
            return "not found or not readable";
        case mci::invalidFile:
            return "not a MIDI file that can be played, or too large";
        default:
            return "refused";
    }
}

void log(const char* format, auto... args) {
    std::fprintf(stderr, "deskclock: sound: ");
    if constexpr (sizeof...(args) == 0)
        std::fputs(format, stderr);  // a plain message: nothing in it is a conversion
    else
        std::fprintf(stderr, format, args...);
    std::fputc('\n', stderr);
}

}  // namespace

struct AsyncSequencer::Core {
    Core(BackendFactory f, Timing t) : factory(std::move(f)), timing(std::move(t)) {}

    void run();
    bool step(std::unique_lock<std::mutex>& lock);
    bool dropPiece(std::unique_lock<std::mutex>& lock);
    bool attempt(std::unique_lock<std::mutex>& lock);
    void settle(std::int32_t result, const std::string& file);
    bool startPlaying(std::unique_lock<std::mutex>& lock);
    bool watchOutput(std::unique_lock<std::mutex>& lock, Clock::time_point now);
    std::int32_t onOutput(std::unique_lock<std::mutex>& lock, auto call);
    void disconnect(std::unique_lock<std::mutex>& lock);
    void waitForWork(std::unique_lock<std::mutex>& lock);
    void noticeHang();
    bool outputMissing();

    const BackendFactory factory;
    const Timing timing;

    mutable std::mutex mutex;
    std::condition_variable changed;  // wakes the sound thread
    std::condition_variable ended;    // the sound thread has finished

    // What the calls want.
    std::uint64_t generation = 0;  // one more at every open and close
    bool open = false;
    std::string path;
    bool wantPlay = false;
    std::uint64_t playRequests = 0;
    bool wantBackend = false;
    bool quit = false;
    bool finished = false;

    // What the calls read.
    Phase phase = Phase::closed;
    std::int64_t length = 0;
    PlayClock clock{0};
    std::int32_t refusal = 0;
    bool missing = false;     // the last attempt found no output, or it was lost
    bool outputBusy = false;  // the sound thread is connecting or dropping an output
    Clock::time_point outputBusySince{};
    int attempts = 0;

    // The sound thread's own.
    std::unique_ptr<Backend> backend;
    std::uint64_t current = 0;  // the generation the backend serves
    bool loaded = false;
    std::int64_t loadedLength = 0;
    bool connected = false;
    bool playing = false;
    std::uint64_t playApplied = 0;
    Clock::time_point nextAttempt{};
    std::chrono::milliseconds retryDelay{};
    std::int64_t rendered = -1;
    Clock::time_point progressAt{};
    // Files refused and told, with why: an alarm that keeps coming back to them says it once.
    std::map<std::string, std::int32_t> told;
};

void AsyncSequencer::Core::run() {
    std::unique_lock lock(mutex);
    while (!quit) {
        if (!step(lock)) waitForWork(lock);
    }
    lock.unlock();
    if (connected) backend->disconnect();
    backend.reset();
    lock.lock();
    finished = true;
    ended.notify_all();
}

// One thing to do, done with the lock released around the backend; false when nothing is due.
bool AsyncSequencer::Core::step(std::unique_lock<std::mutex>& lock) {
    const Clock::time_point now = timing.now();
    if (current != generation) return dropPiece(lock);
    if (wantBackend && !backend) {
        wantBackend = false;
        lock.unlock();
        std::unique_ptr<Backend> made = factory();
        lock.lock();
        backend = std::move(made);
        return true;
    }
    if (!open || phase == Phase::refused) return false;
    if (!connected) return now >= nextAttempt && attempt(lock);
    if (wantPlay && playApplied != playRequests) return startPlaying(lock);
    if (!wantPlay && playing) {
        onOutput(lock, [this] {
            backend->stop();
            return mci::ok;
        });
        playing = false;
        return true;
    }
    if (playing && phase == Phase::sounding && clock.positionMs(now) < length) {
        return watchOutput(lock, now);
    }
    return false;
}

// Another piece is wanted, or none: the backend lets go of the one it holds.
bool AsyncSequencer::Core::dropPiece(std::unique_lock<std::mutex>& lock) {
    if (connected) disconnect(lock);
    current = generation;
    loaded = connected = playing = false;
    playApplied = 0;
    retryDelay = timing.firstRetry;
    nextAttempt = timing.now();
    return true;
}

// Plays the connected piece from its start; its position counts from now.
bool AsyncSequencer::Core::startPlaying(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t request = playRequests;
    const bool started = onOutput(lock, [this] { return backend->play(); }) == mci::ok;
    playApplied = request;
    playing = started;
    if (current != generation) return true;
    if (!started) {
        phase = Phase::refused;
        refusal = mci::deviceNotReady;
        log("cannot start %s; the alarm goes on with the next file", path.c_str());
    } else if (wantPlay && playRequests == request) {
        clock = PlayClock(length);
        clock.start(timing.now());
        phase = Phase::sounding;
        rendered = -1;
        progressAt = timing.now();
    }
    return true;
}

// The output must keep making sound while the piece plays; if it stops (the sound server died
// or hangs), the piece goes back to its start and waits for output.
bool AsyncSequencer::Core::watchOutput(std::unique_lock<std::mutex>& lock, Clock::time_point now) {
    lock.unlock();
    const std::int64_t made = backend->renderedMs();
    lock.lock();
    if (current != generation) return true;  // closed meanwhile
    if (made < 0) return false;              // no count of the sound made: nothing to tell
    if (made != rendered) {
        rendered = made;
        progressAt = now;
        return false;
    }
    if (now - progressAt < timing.stalledAfter) return false;
    phase = Phase::waiting;
    missing = true;
    log("sound output lost; the alarm waits for it and plays the piece again from its start");
    nextAttempt = now + timing.firstRetry;
    retryDelay = std::min(timing.firstRetry * 2, timing.lastRetry);
    playApplied = 0;
    disconnect(lock);
    return true;
}

// Loads the file if it is not yet, then tries for an output.
bool AsyncSequencer::Core::attempt(std::unique_lock<std::mutex>& lock) {
    const std::string file = path;
    lock.unlock();
    if (!backend) backend = factory();
    std::int32_t result = mci::deviceNotReady;
    if (backend && !loaded) {
        result = backend->load(file);
        loaded = result == mci::ok;
        loadedLength = loaded ? backend->loadedLengthMs() : 0;
    }
    lock.lock();
    if (backend && loaded) result = onOutput(lock, [this] { return backend->connect(); });
    connected = result == mci::ok;
    settle(result, file);
    ++attempts;  // counted once its outcome is in place, for tests that wait for it
    return true;
}

// What an attempt found: the piece refused, an output, or none.
void AsyncSequencer::Core::settle(std::int32_t result, const std::string& file) {
    if (current != generation) return;  // the next step drops it
    if (backend && !loaded) {
        phase = Phase::refused;
        refusal = result;
        if (const auto [at, added] = told.try_emplace(file, result);
            added || at->second != result) {
            at->second = result;
            log("cannot play %s: %s", file.c_str(), reasonOf(result));
        }
        return;
    }
    told.erase(file);
    length = loadedLength;
    if (connected) {
        if (missing) log("sound output is back");
        missing = false;
        retryDelay = timing.firstRetry;
        if (phase == Phase::loading || phase == Phase::waiting) phase = Phase::ready;
        return;
    }
    phase = Phase::waiting;
    if (!missing) {
        log("no sound output (%s); the alarm waits on its piece and tries again, at most every "
            "%lld s",
            backend ? "no sound server or audio driver answers" : "the sound module is missing",
            static_cast<long long>(timing.lastRetry.count() / 1000));
    }
    missing = true;
    nextAttempt = timing.now() + retryDelay;
    retryDelay = std::min(retryDelay * 2, timing.lastRetry);
}

// A call that reaches the sound server, made with the lock released; one that runs too long
// counts as no output (noticeHang).
std::int32_t AsyncSequencer::Core::onOutput(std::unique_lock<std::mutex>& lock, auto call) {
    outputBusy = true;
    outputBusySince = timing.now();
    lock.unlock();
    const std::int32_t result = call();
    lock.lock();
    outputBusy = false;
    return result;
}

void AsyncSequencer::Core::disconnect(std::unique_lock<std::mutex>& lock) {
    onOutput(lock, [this] {
        backend->disconnect();
        return mci::ok;
    });
    connected = playing = false;
}

void AsyncSequencer::Core::waitForWork(std::unique_lock<std::mutex>& lock) {
    const Clock::time_point now = timing.now();
    Clock::time_point due = Clock::time_point::max();
    if (open && current == generation && phase != Phase::refused) {
        if (!connected) due = nextAttempt;
        // Watching the output while the piece plays.
        if (playing && phase == Phase::sounding) due = now + std::chrono::milliseconds(250);
    }
    if (due == Clock::time_point::max()) {
        changed.wait(lock);
    } else {
        changed.wait_for(lock, std::clamp<Clock::duration>(due - now, std::chrono::milliseconds(1),
                                                           std::chrono::minutes(1)));
    }
}

// Connecting or dropping an output for too long counts as no output, told by the caller's thread
// while the sound thread still waits in it.
void AsyncSequencer::Core::noticeHang() {
    if (missing || !open || !outputBusy || timing.now() - outputBusySince < timing.hungAfter) {
        return;
    }
    missing = true;
    log("no sound output: the sound server does not answer; the alarm waits for it");
}

bool AsyncSequencer::Core::outputMissing() {
    noticeHang();
    return open && (phase == Phase::loading || phase == Phase::waiting) && missing;
}

AsyncSequencer::AsyncSequencer(BackendFactory factory, Timing timing)
    : core_(std::make_shared<Core>(std::move(factory), std::move(timing))) {}

AsyncSequencer::~AsyncSequencer() {
    std::unique_lock lock(core_->mutex);
    core_->quit = true;
    core_->changed.notify_all();
    if (!thread_.joinable()) return;
    if (core_->ended.wait_for(lock, core_->timing.exitWait, [this] { return core_->finished; })) {
        lock.unlock();
        thread_.join();
        return;
    }
    // It waits inside the backend for a sound server that does not answer. It owns the backend
    // and everything the backend holds, and frees them if it ever returns.
    log("leaving the sound thread behind: it waits for the sound server");
    thread_.detach();
}

void AsyncSequencer::ensureThread() {
    if (thread_.joinable()) return;
    try {
        thread_ = std::thread([core = core_] { core->run(); });
    } catch (const std::system_error& e) {
        log("cannot start the sound thread: %s", e.what());
    }
}

void AsyncSequencer::preload() {
    std::lock_guard lock(core_->mutex);
    ensureThread();
    core_->wantBackend = true;
    core_->changed.notify_all();
}

std::int32_t AsyncSequencer::open(std::string_view path) {
    std::lock_guard lock(core_->mutex);
    ensureThread();
    Core& c = *core_;
    ++c.generation;
    c.open = true;
    c.path.assign(path);
    c.wantPlay = false;
    c.phase = Phase::loading;
    c.length = 0;
    c.clock = PlayClock(0);
    c.refusal = 0;
    c.changed.notify_all();
    return mci::ok;
}

std::int32_t AsyncSequencer::play() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (!c.open) return mci::deviceNotOpen;
    c.wantPlay = true;
    ++c.playRequests;
    if (c.phase == Phase::ready || c.phase == Phase::sounding || c.phase == Phase::stopped) {
        c.phase = Phase::starting;
        c.clock = PlayClock(c.length);
    }
    c.changed.notify_all();
    return mci::ok;
}

void AsyncSequencer::stop() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.wantPlay = false;
    if (c.phase == Phase::sounding || c.phase == Phase::starting) {
        c.clock.stop(c.timing.now());
        c.phase = Phase::stopped;
    }
    c.changed.notify_all();
}

void AsyncSequencer::close() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    ++c.generation;
    c.open = false;
    c.wantPlay = false;
    c.phase = Phase::closed;
    c.length = 0;
    c.changed.notify_all();
}

std::int64_t AsyncSequencer::lengthMs() const {
    std::lock_guard lock(core_->mutex);
    core_->noticeHang();
    const Phase p = core_->phase;
    return p == Phase::closed || p == Phase::loading || p == Phase::refused ? 0 : core_->length;
}

std::int64_t AsyncSequencer::positionMs() const {
    std::lock_guard lock(core_->mutex);
    const Phase p = core_->phase;
    return p == Phase::sounding || p == Phase::stopped
               ? core_->clock.positionMs(core_->timing.now())
               : 0;
}

bool AsyncSequencer::refused() const {
    std::lock_guard lock(core_->mutex);
    return core_->open && core_->phase == Phase::refused;
}

bool AsyncSequencer::sounding() const {
    std::lock_guard lock(core_->mutex);
    return core_->open && core_->phase == Phase::sounding;
}

std::int32_t AsyncSequencer::refusal() const {
    std::lock_guard lock(core_->mutex);
    return core_->open && core_->phase == Phase::refused ? core_->refusal : 0;
}

bool AsyncSequencer::outputMissing() const {
    std::lock_guard lock(core_->mutex);
    return core_->outputMissing();
}

int AsyncSequencer::connectAttempts() const {
    std::lock_guard lock(core_->mutex);
    return core_->attempts;
}

void AsyncSequencer::wake() {
    std::lock_guard lock(core_->mutex);
    core_->changed.notify_all();
}

}  // namespace sound
