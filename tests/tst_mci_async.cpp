// The sound thread's states over a backend of the test's own, with a clock the test moves: what
// the command strings answer while a file is read, while no output can be had, while the backend
// hangs, and when the output is lost under a playing piece.

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/async_sequencer.h"
#include "platform/sound/command_interpreter.h"
#include "platform/sound/mci_errors.h"
#include "platform/sound/sound_state.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the backend does, shared with the test; it outlives a backend left on a stuck thread.
struct Script {
    std::mutex mutex;
    std::condition_variable released;
    std::int32_t loadResult = sound::mci::ok;
    std::int32_t connectResult = sound::mci::noAudioOutput;
    bool hang = false;             // connect waits until the test lets it go
    bool renders = true;           // the output makes sound
    std::int64_t rendered = 0;     // grows at every look while it renders
    std::vector<qint64> connects;  // the test clock's milliseconds at each connect
    QStringList calls;
    std::atomic<bool> destroyed = false;
    std::atomic<qint64> clockMs = 0;

    Clock::time_point now() const {
        return Clock::time_point(std::chrono::hours(1000)) +
               std::chrono::milliseconds(clockMs.load());
    }
};

class ScriptedBackend final : public sound::Backend {
public:
    explicit ScriptedBackend(std::shared_ptr<Script> script) : s(std::move(script)) {}
    ~ScriptedBackend() override { s->destroyed = true; }

    std::int32_t prepare() override { return record("prepare"); }
    std::int32_t load(std::string_view path) override {
        std::lock_guard lock(s->mutex);
        s->calls << "load " + QString::fromUtf8(path.data(), qsizetype(path.size()));
        return s->loadResult;
    }
    std::int64_t loadedLengthMs() const override { return 10000; }
    std::int32_t connect() override {
        std::unique_lock lock(s->mutex);
        s->calls << "connect";
        s->connects.push_back(s->clockMs);
        s->released.wait(lock, [this] { return !s->hang; });
        return s->connectResult;
    }
    std::int32_t play() override { return record("play"); }
    void stop() override { record("stop"); }
    void disconnect() override { record("disconnect"); }
    std::int64_t renderedMs() const override {
        std::lock_guard lock(s->mutex);
        if (s->renders) ++s->rendered;
        return s->rendered;
    }

private:
    std::int32_t record(const QString& call) {
        std::lock_guard lock(s->mutex);
        s->calls << call;
        return sound::mci::ok;
    }
    std::shared_ptr<Script> s;
};

struct Device {
    explicit Device(std::shared_ptr<Script> script)
        : s(script),
          sequencer([script] { return std::make_unique<ScriptedBackend>(script); },
                    timing(script)) {}

    static sound::SoundTiming timing(const std::shared_ptr<Script>& script) {
        sound::SoundTiming t;
        t.now = [script] { return script->now(); };
        return t;
    }
    std::int32_t send(const char* command) {
        char reply[32] = "";
        return mci.execute(command, reply);
    }
    qint64 status(const char* what) {
        char reply[32] = "";
        const QByteArray command = QByteArray("status midi ") + what;
        if (mci.execute(command.toStdString(), reply) != 0) return -1;
        return QByteArray(reply).toLongLong();
    }
    void advance(qint64 ms) {
        s->clockMs += ms;
        sequencer.wake();
    }
    int connects() {
        std::lock_guard lock(s->mutex);
        return int(s->connects.size());
    }
    qsizetype count(const QString& call) {
        std::lock_guard lock(s->mutex);
        return s->calls.count(call);
    }
    // The sound thread has acted on everything so far, at the test clock's time.
    bool settled() const {
        return QTest::qWaitFor([this] { return sequencer.settled(); });
    }

    std::shared_ptr<Script> s;
    sound::AsyncSequencer sequencer;
    sound::CommandInterpreter mci{sequencer};
};

// A situation of the sound thread: what is wanted, what is held, and the time.
struct Situation {
    sound::Wanted wanted;
    sound::Held held;
};
const Clock::time_point t0{std::chrono::hours(1000)};
constexpr Clock::time_point never = Clock::time_point::max();

// A piece open, read, prepared and connected, played once and sounding for a second of ten.
Situation sounding() {
    Situation s;
    s.wanted.generation = s.held.generation = 1;
    s.wanted.open = true;
    s.wanted.playing = true;
    s.wanted.playRequests = s.held.playApplied = 1;
    s.held.hasBackend = s.held.prepared = s.held.connected = true;
    s.held.file = sound::Held::File::loaded;
    s.held.length = 10000;
    s.held.playing = s.held.started = true;
    s.held.startedAt = t0 - 1s;
    s.held.nextLook = t0 + 250ms;
    return s;
}

}  // namespace

Q_DECLARE_METATYPE(Situation)
Q_DECLARE_METATYPE(sound::Action)
Q_DECLARE_METATYPE(Clock::time_point)

class MciAsyncTest : public QObject {
    Q_OBJECT

private slots:
    // Every arrow of the sound thread's table, without a thread.
    void nextFollowsTheTable_data() {
        using sound::Action;
        using File = sound::Held::File;
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Clock::time_point>("due");
        const auto row = [](const char* name, auto change, Action action,
                            Clock::time_point due = never) {
            Situation s = sounding();
            change(s.wanted, s.held);
            QTest::newRow(name) << s << action << due;
        };
        using W = sound::Wanted;
        using H = sound::Held;
        row(
            "sounding: look when due", [](W&, H& h) { h.nextLook = t0; }, Action::look);
        row(
            "sounding: wait for the next look", [](W&, H&) {}, Action::wait, t0 + 250ms);
        row(
            "at its end: no more looks", [](W&, H& h) { h.startedAt = t0 - 10s; }, Action::wait);
        row(
            "quit, whatever the state", [](W& w, H&) { w.quit = true; }, Action::quit);
        row(
            "closed: drop", [](W& w, H&) { w.generation = 2, w.open = false; }, Action::drop);
        row(
            "closed while loading: no connect",
            [](W& w, H& h) {
                w.generation = 2, w.open = false;
                h.connected = h.playing = h.started = false, h.playApplied = 0;
            },
            Action::drop);
        row(
            "another piece opened while connecting: drop first",
            [](W& w, H& h) { w.generation = 2, h.connected = false; }, Action::drop);
        row(
            "countdown started: make the backend",
            [](W& w, H& h) { w = {}, w.keep = true, h = {}; }, Action::makeBackend);
        row(
            "countdown started, no module: try again when due",
            [](W& w, H& h) { w = {}, w.keep = true, h = {}, h.nextAttempt = t0 + 1s; },
            Action::wait, t0 + 1s);
        row(
            "nothing needs the synthesizer: it stays until its release is due",
            [](W& w, H& h) {
                w = {}, w.releaseAt = t0 + 1s, h = {}, h.hasBackend = h.prepared = true;
            },
            Action::wait, t0 + 1s);
        row(
            "nothing has needed the synthesizer for a while: release",
            [](W& w, H& h) { w = {}, w.releaseAt = t0, h = {}, h.hasBackend = h.prepared = true; },
            Action::release);
        row(
            "kept ready: no release",
            [](W& w, H& h) {
                w = {}, w.keep = true, w.releaseAt = t0, h = {}, h.hasBackend = h.prepared = true;
            },
            Action::wait);
        row(
            "no module: try again when due",
            [](W&, H& h) { h = {}, h.generation = 1, h.nextAttempt = t0 + 2s; }, Action::wait,
            t0 + 2s);
        row(
            "no module, retry due: make the backend",
            [](W&, H& h) { h = {}, h.generation = 1, h.nextAttempt = t0; }, Action::makeBackend);
        row(
            "opened: read the file",
            [](W& w, H& h) { w.playing = false, h = {}, h.generation = 1, h.hasBackend = true; },
            Action::load);
        row(
            "file refused: reads as not open, nothing to do",
            [](W&, H& h) { h.file = File::refused, h.connected = h.playing = h.started = false; },
            Action::wait);
        row(
            "kept ready: the SoundFont",
            [](W& w, H& h) { w = {}, w.keep = true, h = {}, h.hasBackend = true; },
            Action::prepare);
        row(
            "file read: the SoundFont before any output",
            [](W&, H& h) { h.prepared = h.connected = h.playing = h.started = false; },
            Action::prepare);
        row(
            "no SoundFont: try again when due",
            [](W&, H& h) {
                h.prepared = h.connected = h.playing = h.started = false;
                h.nextAttempt = t0 + 4s;
            },
            Action::wait, t0 + 4s);
        row(
            "nothing open, a countdown runs",
            [](W& w, H& h) { w = {}, w.keep = true, h = {}, h.hasBackend = h.prepared = true; },
            Action::wait);
        row(
            "no output: connect", [](W&, H& h) { h.connected = h.playing = h.started = false; },
            Action::connect);
        row(
            "no output: wait for the retry, 1, 2, 4 ... 30 s apart",
            [](W&, H& h) { h.connected = h.playing = false, h.nextAttempt = t0 + 8s; },
            Action::wait, t0 + 8s);
        row(
            "output lost: connect again when due",
            [](W&, H& h) {
                h.connected = h.playing = h.started = false, h.playApplied = 0;
                h.missing = true, h.nextAttempt = t0;
            },
            Action::connect);
        row(
            "connected, played: play",
            [](W&, H& h) { h.playApplied = 0, h.playing = h.started = false; }, Action::play);
        row(
            "played again: from the start", [](W& w, H&) { w.playRequests = 2; }, Action::play);
        row(
            "play failed: refused, not played again",
            [](W& w, H& h) {
                w.playRequests = 2, h.playing = h.started = false;
                h.file = File::refused;
            },
            Action::wait);
        row(
            "stopped: stop", [](W& w, H&) { w.playing = false; }, Action::stop);
        row(
            "stopped and silent: nothing", [](W& w, H& h) { w.playing = false, h.playing = false; },
            Action::wait);
    }
    void nextFollowsTheTable() {
        QFETCH(Situation, situation);
        QFETCH(sound::Action, action);
        QFETCH(Clock::time_point, due);
        const sound::Step step = sound::next(situation.wanted, situation.held, t0);
        QCOMPARE(int(step.action), int(action));
        if (action == sound::Action::wait) QVERIFY(step.due == due);
    }

    // The synthesizer is made while a countdown keeps it ready or a piece is open, and goes a
    // while after neither does; the next need makes it again.
    void synthesizerOnlyWhileNeeded() {
        auto script = std::make_shared<Script>();
        script->connectResult = sound::mci::ok;
        Device d(script);
        QVERIFY(!d.sequencer.synthesizerLoaded());
        d.sequencer.keepReady(true);
        QTRY_VERIFY(d.sequencer.synthesizerLoaded());
        QCOMPARE(d.count("prepare"), qsizetype(1));
        d.sequencer.keepReady(false);  // the countdown ended: the alarm plays
        QCOMPARE(d.send("open sequencer!/a.mid alias midi"), 0);
        QCOMPARE(d.send("play midi"), 0);
        QTRY_VERIFY(d.sequencer.sounding());
        d.advance(120000);  // long past the release: the open piece keeps it
        QVERIFY(d.settled());
        QVERIFY(d.sequencer.synthesizerLoaded());
        QCOMPARE(d.send("close midi"), 0);  // Stop Alarm
        d.advance(59999);
        QVERIFY(d.settled());
        QVERIFY(d.sequencer.synthesizerLoaded());
        QVERIFY(!script->destroyed);
        d.advance(1);
        QTRY_VERIFY(!d.sequencer.synthesizerLoaded());
        QVERIFY(script->destroyed);
        d.sequencer.keepReady(true);  // the next countdown
        QTRY_VERIFY(d.sequencer.synthesizerLoaded());
        QCOMPARE(d.count("prepare"), qsizetype(2));
    }

    // Read, connected, played, stopped, closed: length and position as the alarm's monitor reads
    // them.
    void answersInEachState() {
        auto script = std::make_shared<Script>();
        script->connectResult = sound::mci::ok;
        Device d(script);
        QCOMPARE(d.send("open sequencer!/a.mid alias midi"), 0);
        QCOMPARE(d.send("play midi"), 0);
        QTRY_VERIFY(d.sequencer.sounding());
        QCOMPARE(d.count("play"), qsizetype(1));
        QCOMPARE(d.status("length"), qint64(10000));
        QCOMPARE(d.status("position"), qint64(0));
        d.advance(1500);
        QCOMPARE(d.status("position"), qint64(1500));
        QCOMPARE(d.send("stop midi"), 0);
        d.advance(1000);
        QCOMPARE(d.status("position"), qint64(1500));
        QCOMPARE(d.send("play midi"), 0);  // from the start again
        QCOMPARE(d.status("position"), qint64(0));
        QTRY_VERIFY(d.sequencer.sounding());
        QCOMPARE(d.count("play"), qsizetype(2));
        d.advance(200);
        QCOMPARE(d.status("position"), qint64(200));
        QCOMPARE(d.send("close midi"), 0);
        QCOMPARE(d.status("length"), qint64(-1));
        QTRY_COMPARE(d.count("disconnect"), qsizetype(1));
        QVERIFY(!d.sequencer.outputMissing());
    }

    // A file found bad after its open reads as not open, so the alarm moves on; it is not a
    // missing output.
    void badFileReadsAsNotOpen_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("missing") << sound::mci::fileNotFound;
        QTest::newRow("not a MIDI file") << sound::mci::invalidFile;
    }
    void badFileReadsAsNotOpen() {
        QFETCH(int, code);
        auto script = std::make_shared<Script>();
        script->loadResult = code;
        Device d(script);
        QCOMPARE(d.send("open sequencer!/bad.mid alias midi"), 0);
        d.send("play midi");  // the refusal may come before it
        QTRY_VERIFY(d.sequencer.refused());
        QCOMPARE(d.sequencer.refusal(), code);
        QVERIFY(!d.sequencer.outputMissing());
        QCOMPARE(d.status("length"), qint64(-1));
        QCOMPARE(d.connects(), 0);
        QCOMPARE(d.send("close midi"), sound::mci::deviceNotOpen);
        script->loadResult = sound::mci::ok;
        QCOMPARE(d.send("open sequencer!/good.mid alias midi"), 0);
        QTRY_COMPARE(d.status("length"), qint64(10000));
    }

    // No output: the piece keeps its place at position 0, and the attempts come 1, 2, 4 ... s
    // apart, at most 30 s; the first that finds output plays the piece from its start.
    void noOutputTriesAgainLessOften() {
        auto script = std::make_shared<Script>();
        Device d(script);
        QCOMPARE(d.send("open sequencer!/a.mid alias midi"), 0);
        QCOMPARE(d.send("play midi"), 0);
        QTRY_COMPARE(d.sequencer.connectAttempts(), 1);
        QVERIFY(d.sequencer.outputMissing());
        const qint64 pauses[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
        for (qint64 pause : pauses) {
            const int before = d.sequencer.connectAttempts();
            d.advance(pause - 1);
            QVERIFY(d.settled());
            QCOMPARE(d.connects(), before);  // not early
            d.advance(1);
            QTRY_COMPARE(d.sequencer.connectAttempts(), before + 1);
            QCOMPARE(d.status("length"), qint64(10000));
            QCOMPARE(d.status("position"), qint64(0));
        }
        QCOMPARE(script->connects,
                 (std::vector<qint64>{0, 1000, 3000, 7000, 15000, 31000, 61000, 91000}));
        QCOMPARE(d.count("play"), qsizetype(0));
        {
            std::lock_guard lock(script->mutex);
            script->connectResult = sound::mci::ok;
        }
        d.advance(30000);
        QTRY_VERIFY(d.sequencer.sounding());
        QCOMPARE(d.count("play"), qsizetype(1));
        QVERIFY(!d.sequencer.outputMissing());
        d.advance(700);
        QCOMPARE(d.status("position"), qint64(700));
        QCOMPARE(d.count("load /a.mid"), qsizetype(1));  // the file is read once
    }

    // A backend stuck in connect holds up no call, counts as no output after 2 s, and neither
    // Stop Alarm nor the end of the program waits for it.
    void hungBackendHoldsNothingUp() {
        auto script = std::make_shared<Script>();
        script->hang = true;
        auto d = std::make_unique<Device>(script);
        QElapsedTimer held;
        qint64 worst = 0;
        const auto timed = [&](const char* command) {
            held.start();
            const std::int32_t result = d->send(command);
            worst = std::max(worst, held.elapsed());
            return result;
        };
        QCOMPARE(timed("open sequencer!/a.mid alias midi"), 0);
        QCOMPARE(timed("play midi"), 0);
        QTRY_COMPARE(d->connects(), 1);
        QCOMPARE(timed("status midi length"), 0);
        QVERIFY(!d->sequencer.outputMissing());
        d->advance(1999);
        QVERIFY(d->settled());  // waiting for the connect, it has seen the clock
        QVERIFY(!d->sequencer.outputMissing());
        d->advance(1);
        QTRY_VERIFY(d->sequencer.outputMissing());
        QCOMPARE(timed("status midi position"), 0);
        QCOMPARE(timed("stop midi"), 0);
        QCOMPARE(timed("close midi"), 0);
        QCOMPARE(timed("open sequencer!/b.mid alias midi"), 0);
        QCOMPARE(timed("play midi"), 0);
        QCOMPARE(d->status("length"), qint64(0));
        held.start();
        d.reset();
        const qint64 exit = held.elapsed();
        qInfo("worst call %lld ms; destroyed in %lld ms with the backend stuck", worst, exit);
        QVERIFY(worst < 200);
        QVERIFY(exit < 2000);
        QVERIFY(!script->destroyed);
        {
            std::lock_guard lock(script->mutex);
            script->hang = false;
        }
        script->released.notify_all();
        QTRY_VERIFY(script->destroyed);  // the thread left behind cleans up after itself
    }

    // Output that stops taking sound under a playing piece: the piece goes back to its start and
    // waits; when output is back it plays from its start.
    void lostOutputStartsThePieceAgain() {
        auto script = std::make_shared<Script>();
        script->connectResult = sound::mci::ok;
        Device d(script);
        QCOMPARE(d.send("open sequencer!/a.mid alias midi"), 0);
        QCOMPARE(d.send("play midi"), 0);
        QTRY_VERIFY(d.sequencer.sounding());
        for (int i = 0; i < 4; ++i) {  // sound is made
            d.advance(500);
            QVERIFY(d.settled());
        }
        QVERIFY(!d.sequencer.outputMissing());
        QCOMPARE(d.status("position"), qint64(2000));
        {
            std::lock_guard lock(script->mutex);
            script->renders = false;
        }
        d.advance(2499);  // the stall limit not yet reached
        QVERIFY(d.settled());
        QVERIFY(!d.sequencer.outputMissing());
        d.advance(250);  // the next look
        QTRY_VERIFY(d.sequencer.outputMissing());
        QCOMPARE(d.status("position"), qint64(0));
        QCOMPARE(d.status("length"), qint64(10000));
        QTRY_COMPARE(d.count("disconnect"), qsizetype(1));
        {
            std::lock_guard lock(script->mutex);
            script->renders = true;
        }
        d.advance(1000);
        QTRY_VERIFY(d.sequencer.sounding());
        QCOMPARE(d.count("play"), qsizetype(2));
        QVERIFY(!d.sequencer.outputMissing());
        d.advance(300);
        QCOMPARE(d.status("position"), qint64(300));
    }
};

QTEST_GUILESS_MAIN(MciAsyncTest)
#include "tst_mci_async.moc"
