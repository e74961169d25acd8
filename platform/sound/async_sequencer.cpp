#include "platform/sound/async_sequencer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "platform/log/said_once.h"
#include "platform/sound/mci_errors.h"

namespace sound {

namespace {

using std::chrono::milliseconds;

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

}  // namespace

// The sound thread's side: it asks next() what to do, does it with the lock released, and records
// the outcome in `held`. Calls that may hang in the sound server run on a helper thread that
// keeps the core alive, so that the sound thread keeps to the hang limit and can always quit.
struct AsyncSequencer::Core : std::enable_shared_from_this<Core> {
    Core(BackendFactory f, Timing t, Log l)
        : factory(std::move(f)), timing(std::move(t)), log(std::move(l)) {
        held.retryDelay = timing.firstRetry;
    }

    void run();
    void carryOut(Action action, std::unique_lock<std::mutex>& lock);
    void drop(std::unique_lock<std::mutex>& lock);
    void release(std::unique_lock<std::mutex>& lock);
    void makeBackend(std::unique_lock<std::mutex>& lock);
    void load(std::unique_lock<std::mutex>& lock);
    void prepare(std::unique_lock<std::mutex>& lock);
    void connect(std::unique_lock<std::mutex>& lock);
    void play(std::unique_lock<std::mutex>& lock);
    void stop(std::unique_lock<std::mutex>& lock);
    void look(std::unique_lock<std::mutex>& lock);
    std::optional<std::int32_t> outside(std::unique_lock<std::mutex>& lock,
                                        std::function<std::int32_t()> call, bool toServer);
    void noOutput(const std::string& why);
    void retryLater();
    void waitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point due);
    void say(const std::string& message) const { log(LogLevel::warning, message); }

    // The queries' answers, from what is wanted and held.
    bool current() const { return wanted.open && held.generation == wanted.generation; }
    bool isRefused() const { return current() && held.file == Held::File::refused; }
    bool startedForLastPlay() const {
        return current() && held.started && held.playApplied == wanted.playRequests;
    }
    bool sounding() const { return startedForLastPlay() && wanted.playing && held.playing; }
    std::int64_t positionMs(Clock::time_point now) const;

    const BackendFactory factory;
    const Timing timing;
    const Log log;

    mutable std::mutex mutex;
    std::condition_variable changed;  // wakes the sound thread
    Wanted wanted;
    Held held;

    // The sound thread's own, and its helper's while one runs.
    std::unique_ptr<Backend> backend;
    platform::SaidOnce refusedFiles;  // an alarm that keeps coming back to a bad file says it once
    bool abandoned = false;           // quit while a helper was in the backend
};

void AsyncSequencer::Core::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        const Step step = next(wanted, held, timing.now());
        if (step.action == Action::quit) break;
        if (step.action == Action::wait) {
            held.settledAt = wanted.wakes;
            waitUntil(lock, step.due);
            continue;
        }
        carryOut(step.action, lock);
        if (abandoned) break;
    }
    if (abandoned) return;
    lock.unlock();
    backend.reset();  // may wait for a hung sound server: the destructor's wait is bounded
}

void AsyncSequencer::Core::carryOut(Action action, std::unique_lock<std::mutex>& lock) {
    switch (action) {
        case Action::drop:
            return drop(lock);
        case Action::release:
            return release(lock);
        case Action::makeBackend:
            return makeBackend(lock);
        case Action::load:
            return load(lock);
        case Action::prepare:
            return prepare(lock);
        case Action::connect:
            return connect(lock);
        case Action::play:
            return play(lock);
        case Action::stop:
            return stop(lock);
        case Action::look:
            return look(lock);
        case Action::wait:
        case Action::quit:
            return;
    }
}

// Another piece is wanted, or none: the backend lets go of the output; the next piece gets its
// first attempt at once.
void AsyncSequencer::Core::drop(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t generation = wanted.generation;
    if (held.connected && !outside(
                              lock,
                              [this] {
                                  backend->disconnect();
                                  return mci::ok;
                              },
                              true)) {
        return;
    }
    held.generation = generation;
    held.file = Held::File::none;
    held.refusal = 0;
    held.length = 0;
    held.connected = held.playing = held.started = false;
    held.playApplied = 0;
    held.retryDelay = timing.firstRetry;
    held.nextAttempt = timing.now();
}

// The backend goes with its synthesizer and SoundFont; the next need makes a new one.
void AsyncSequencer::Core::release(std::unique_lock<std::mutex>& lock) {
    std::unique_ptr<Backend> going = std::move(backend);
    lock.unlock();
    going.reset();
#ifdef __GLIBC__
    // glibc would keep the synthesizer's megabytes in the sound thread's arena, resident.
    malloc_trim(0);
#endif
    lock.lock();
    held.hasBackend = held.prepared = false;
    held.file = Held::File::none;
    log(LogLevel::debug, "synthesizer released: nothing needs it");
}

void AsyncSequencer::Core::makeBackend(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::unique_ptr<Backend> made = factory();
    lock.lock();
    backend = std::move(made);
    held.hasBackend = backend != nullptr;
    if (!held.hasBackend) noOutput("the sound module is missing");
}

void AsyncSequencer::Core::load(std::unique_lock<std::mutex>& lock) {
    const std::string path = wanted.path;
    lock.unlock();
    const std::int32_t result = backend->load(path);
    const std::int64_t length = result == mci::ok ? backend->loadedLengthMs() : 0;
    lock.lock();
    held.file = result == mci::ok ? Held::File::loaded : Held::File::refused;
    held.refusal = result;
    held.length = length;
    if (result == mci::ok) {
        refusedFiles.forget(path);
    } else if (refusedFiles.firstTime(path, reasonOf(result))) {
        say("cannot play " + path + ": " + reasonOf(result));
    }
}

// The synthesizer and its SoundFont, which may take seconds: its own step, so that a slow or
// missing SoundFont is told as what it is.
void AsyncSequencer::Core::prepare(std::unique_lock<std::mutex>& lock) {
    const auto result = outside(
        lock, [this] { return backend->prepare(); }, false);
    if (!result) return;
    held.prepared = *result == mci::ok;
    if (held.prepared) return;
    if (!held.missing) {
        say("no SoundFont found: alarms stay silent; install timgm6mb-soundfont or "
            "fluid-soundfont-gm");
    }
    held.missing = true;
    retryLater();
}

void AsyncSequencer::Core::connect(std::unique_lock<std::mutex>& lock) {
    const auto result = outside(
        lock, [this] { return backend->connect(); }, true);
    if (!result) return;
    held.connected = *result == mci::ok;
    ++held.attempts;  // counted once its outcome is in place, for tests that wait for it
    if (!held.connected) return noOutput("no sound server or audio driver answers");
    if (held.missing) say("sound output is back");
    held.missing = false;
    held.retryDelay = timing.firstRetry;
}

// Plays the connected piece from its start; its position counts from now. A piece that cannot
// start is refused, so that the alarm goes on with the next one.
void AsyncSequencer::Core::play(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t request = wanted.playRequests;
    const std::string path = wanted.path;
    lock.unlock();
    const bool started = backend->play() == mci::ok;
    lock.lock();
    const Clock::time_point now = timing.now();
    held.playApplied = request;
    held.playing = held.started = started;
    held.startedAt = now;
    held.rendered = -1;
    held.progressAt = now;
    held.nextLook = now + timing.lookEvery;
    if (started) return;
    held.file = Held::File::refused;
    held.refusal = mci::deviceNotReady;
    say("cannot start " + path + "; the alarm goes on with the next file");
}

void AsyncSequencer::Core::stop(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    backend->stop();
    lock.lock();
    held.playing = false;
}

// The output must keep making sound while the piece plays; if it stops (the sound server died
// or hangs), the piece goes back to its start and waits for output.
void AsyncSequencer::Core::look(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const std::int64_t made = backend->renderedMs();
    lock.lock();
    const Clock::time_point now = timing.now();
    held.nextLook = now + timing.lookEvery;
    if (made < 0) return;  // no count of the sound made: nothing to tell
    if (made != held.rendered) {
        held.rendered = made;
        held.progressAt = now;
        return;
    }
    if (now - held.progressAt < timing.stalledAfter) return;
    say("sound output lost; the alarm waits for it and plays the piece again from its start");
    held.missing = true;
    held.nextAttempt = now + timing.firstRetry;
    held.retryDelay = std::min(timing.firstRetry * 2, timing.lastRetry);
    held.playApplied = 0;
    held.started = held.playing = false;
    if (!outside(
            lock,
            [this] {
                backend->disconnect();
                return mci::ok;
            },
            true)) {
        return;
    }
    held.connected = false;
}

// Runs a call that may hang in a system service on a helper thread and waits for it, telling a
// call to the sound server that outlasts the hang limit as no output. Nothing when the device
// quits meanwhile: the helper then ends by itself, holding the core.
std::optional<std::int32_t> AsyncSequencer::Core::outside(std::unique_lock<std::mutex>& lock,
                                                          std::function<std::int32_t()> call,
                                                          bool toServer) {
    auto result = std::make_shared<std::optional<std::int32_t>>();
    const Clock::time_point since = timing.now();
    platform::HelperThread helper(timing.exitWait);
    const bool started = helper.start([self = shared_from_this(), call, result] {
        const std::int32_t answer = call();
        std::lock_guard guard(self->mutex);
        *result = answer;
        self->changed.notify_all();
    });
    if (!started) {
        lock.unlock();
        const std::int32_t answer = call();  // no thread to be had: here, without the bound
        lock.lock();
        *result = answer;
    }
    bool hangTold = !toServer;
    while (!*result) {
        if (wanted.quit) {
            abandoned = true;
            helper.leaveAtExit();
            return std::nullopt;
        }
        if (!hangTold && timing.now() - since >= timing.hungAfter) {
            hangTold = true;
            if (!held.missing) {
                say("no sound output: the sound server does not answer; the alarm waits for it");
            }
            held.missing = true;
        }
        held.settledAt = wanted.wakes;
        waitUntil(lock, hangTold ? Clock::time_point::max() : since + timing.hungAfter);
    }
    return *result;
}

void AsyncSequencer::Core::noOutput(const std::string& why) {
    if (!held.missing) {
        say("no sound output (" + why +
            "); the alarm waits on its piece and tries again, at most every " +
            std::to_string(timing.lastRetry.count() / 1000) + " s");
    }
    held.missing = true;
    retryLater();
}

void AsyncSequencer::Core::retryLater() {
    held.nextAttempt = timing.now() + held.retryDelay;
    held.retryDelay = std::min(held.retryDelay * 2, timing.lastRetry);
}

void AsyncSequencer::Core::waitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point due) {
    if (due == Clock::time_point::max()) {
        changed.wait(lock);
        return;
    }
    const Clock::duration left = due - timing.now();
    changed.wait_for(lock,
                     std::clamp<Clock::duration>(left, milliseconds(1), std::chrono::minutes(1)));
}

std::int64_t AsyncSequencer::Core::positionMs(Clock::time_point now) const {
    if (!startedForLastPlay()) return 0;
    const Clock::time_point end = wanted.playing ? now : wanted.stoppedAt;
    const auto elapsed = std::chrono::duration_cast<milliseconds>(end - held.startedAt).count();
    return std::clamp<std::int64_t>(elapsed, 0, held.length);
}

AsyncSequencer::AsyncSequencer(BackendFactory factory, Timing timing, Log log)
    : core_(std::make_shared<Core>(std::move(factory), std::move(timing), std::move(log))),
      thread_(core_->timing.exitWait) {}

// The sound thread, still in the backend after the wait (a sound server that does not answer),
// owns the backend through the core and frees it if it ever returns.
AsyncSequencer::~AsyncSequencer() {
    std::lock_guard lock(core_->mutex);
    core_->wanted.quit = true;
    core_->changed.notify_all();
}

// Records a call's wish and wakes the sound thread, which the first keepReady or open starts.
template <class Change>
void AsyncSequencer::want(Change change, bool start) {
    std::lock_guard lock(core_->mutex);
    change(core_->wanted);
    ++core_->wanted.wakes;
    core_->changed.notify_all();
    if (!start || thread_.running()) return;
    if (!thread_.start([core = core_] { core->run(); })) {
        core_->log(LogLevel::warning, "cannot start the sound thread: alarms stay silent");
    }
}

void AsyncSequencer::keepReady(bool ready) {
    {
        std::lock_guard lock(core_->mutex);
        if (core_->wanted.keep == ready) return;  // a tick's repeat wakes nobody
    }
    const Clock::time_point releaseAt = core_->timing.now() + core_->timing.releaseAfter;
    want(
        [ready, releaseAt](Wanted& w) {
            w.keep = ready;
            if (!ready && !w.open) w.releaseAt = releaseAt;
        },
        ready);
}

std::int32_t AsyncSequencer::open(std::string_view path) {
    want(
        [path](Wanted& w) {
            ++w.generation;
            w.open = true;
            w.path.assign(path);
            w.playing = false;
        },
        true);
    return mci::ok;
}

std::int32_t AsyncSequencer::play() {
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->wanted.open) return mci::deviceNotOpen;
    }
    want([](Wanted& w) {
        w.playing = true;
        ++w.playRequests;
    });
    return mci::ok;
}

void AsyncSequencer::stop() {
    const Clock::time_point now = core_->timing.now();
    want([now](Wanted& w) {
        if (w.playing) w.stoppedAt = now;
        w.playing = false;
    });
}

void AsyncSequencer::close() {
    const Clock::time_point releaseAt = core_->timing.now() + core_->timing.releaseAfter;
    want([releaseAt](Wanted& w) {
        ++w.generation;
        w.open = false;
        w.playing = false;
        if (!w.keep) w.releaseAt = releaseAt;
    });
}

std::int64_t AsyncSequencer::lengthMs() const {
    std::lock_guard lock(core_->mutex);
    const Core& c = *core_;
    return c.current() && c.held.file == Held::File::loaded ? c.held.length : 0;
}

std::int64_t AsyncSequencer::positionMs() const {
    std::lock_guard lock(core_->mutex);
    return core_->positionMs(core_->timing.now());
}

bool AsyncSequencer::refused() const {
    std::lock_guard lock(core_->mutex);
    return core_->isRefused();
}

bool AsyncSequencer::sounding() const {
    std::lock_guard lock(core_->mutex);
    return core_->sounding();
}

std::int32_t AsyncSequencer::refusal() const {
    std::lock_guard lock(core_->mutex);
    return core_->isRefused() ? core_->held.refusal : 0;
}

bool AsyncSequencer::outputMissing() const {
    std::lock_guard lock(core_->mutex);
    return core_->wanted.open && !core_->isRefused() && core_->held.missing;
}

bool AsyncSequencer::synthesizerLoaded() const {
    std::lock_guard lock(core_->mutex);
    return core_->held.prepared;
}

int AsyncSequencer::connectAttempts() const {
    std::lock_guard lock(core_->mutex);
    return core_->held.attempts;
}

bool AsyncSequencer::settled() const {
    std::lock_guard lock(core_->mutex);
    return core_->held.settledAt == core_->wanted.wakes;
}

void AsyncSequencer::wake() {
    want([](Wanted&) {});
}

}  // namespace sound
