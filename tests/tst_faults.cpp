// Faults of the sound server and of the alarm files while the window plays through the real device
// and a PulseAudio server of the test's own: none at the start, killed or frozen (SIGSTOP) in the
// middle of a piece, frozen before Play Alarm, started again, a large file, and the playing file
// deleted or overwritten. No command string may hold up the window. Run by tests/with-pulse.sh.

#include <QtTest>

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "platform/sound/mci_errors.h"
#include "support/device_system.h"
#include "support/figures.h"
#include "support/form1_probe.h"
#include "support/smf_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

sound::SynthOptions pulseOnly() {
    sound::SynthOptions o;
    o.drivers = {"pulseaudio"};
    o.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return o;
}

// The device's retries and hang limit a tenth or so of the program's, so that the faults come
// and go in fractions of a second; the order of what happens is the program's. The stall limit
// stays: a null sink takes its sound in blocks of up to two seconds.
sound::SoundTiming quickTiming() {
    sound::SoundTiming t;
    t.firstRetry = std::chrono::milliseconds(100);
    t.lastRetry = std::chrono::milliseconds(800);
    t.hungAfter = std::chrono::milliseconds(500);
    return t;
}

// The real device over FluidSynth and PulseAudio behind the command strings.
class PulseDeviceSystem : public DeviceSystem<sound::MciDevice> {
public:
    PulseDeviceSystem()
        : DeviceSystem<sound::MciDevice>(sound::fluidBackends(pulseOnly()), quickTiming()) {}
    const sound::AsyncSequencer& sound() const { return device.sequencer(); }
    // Whether the open piece sounds: its position has moved.
    bool sounding() const { return sound().positionMs() > 0; }
};

// A loud organ chord for `ms` milliseconds.
smf::Bytes chord(int ms) {
    smf::Track t = smf::Track().tempo(0, 500'000).program(0, 0, 19);
    for (int key : {48, 55, 60, 64}) t.noteOn(0, 0, key, 110);
    t.noteOff(std::uint32_t(ms * 480 / 500), 0, 48);
    for (int key : {55, 60, 64}) t.noteOff(0, 0, key);
    return smf::file(0, 480, {t.endOfTrack()});
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
bool write(const QString& path, const smf::Bytes& bytes) {
    return write(path,
                 QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// A PulseAudio server with a null sink on a socket of its own, which the test starts and kills.
class PulseServer {
public:
    explicit PulseServer(const QString& dir) : dir_(dir) { QDir().mkpath(dir_); }
    ~PulseServer() { kill(); }
    QString address() const { return "unix:" + dir_ + "/native"; }

    // The tests' one way of starting a sound server; the script becomes the server. From then on
    // the program in this process plays to it.
    bool start() {
        qputenv("PULSE_SERVER", address().toUtf8());
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(dir_ + "/start.log", QIODevice::Append);
        process_.start(QStringLiteral(DESKCLOCK_TESTS_DIR "/support/pulse-server.sh"), {dir_});
        if (!process_.waitForStarted(10'000)) return false;
        for (int i = 0; i < 100; ++i) {  // ready when pactl answers
            if (pactl({"info"}) == 0) return pactl({"set-default-sink", "nullsink"}) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // SIGSTOP: the server keeps its socket but answers nothing.
    void freeze() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void thaw() { ::kill(pid_t(process_.processId()), SIGCONT); }
    void kill() {
        if (process_.state() == QProcess::NotRunning) return;
        thaw();
        process_.kill();
        process_.waitForFinished(10'000);
    }
    int pactl(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", address());
        p.setProcessEnvironment(env);
        p.start("pactl", args);
        if (!p.waitForFinished(10'000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private:
    QString dir_;
    QProcess process_;
};

// What the server's null sink plays, read from its monitor.
class Recorder {
public:
    bool start(const PulseServer& server) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", server.address());
        process_.setProcessEnvironment(env);
        process_.start("parec", {"--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                 "--device=nullsink.monitor"});
        if (!process_.waitForStarted(10'000)) return false;
        // Recording once the monitor hands over its first samples: a fresh sink wakes up slowly.
        return process_.waitForReadyRead(10'000);
    }
    ~Recorder() {
        process_.kill();
        process_.waitForFinished();
    }
    // The loudest sample heard from now on, reading until it passes 1000 or `limit` is up.
    int loudest(std::chrono::seconds limit) {
        int loudest = 0;
        process_.readAllStandardOutput();
        const auto until = Clock::now() + limit;
        while (loudest < 1000 && Clock::now() < until) {
            process_.waitForReadyRead(200);
            const QByteArray pcm = process_.readAllStandardOutput();
            const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
            for (qsizetype i = 0; i < pcm.size() / 2; ++i)
                loudest = std::max(loudest, std::abs(int(samples[i])));
        }
        return loudest;
    }

private:
    QProcess process_;
};

struct Window {
    PulseDeviceSystem system;
    app::Form1 form{system};
    app::Form1Probe probe{form};
    explicit Window(const QString& folder) {
        system.folder = folder;
        form.Load();
        probe.Timer1()->setEnabled(false);
    }
    platform::ListBox* list() { return probe.control<platform::ListBox>("List1"); }
    void play(int row) {
        list()->setListIndex(static_cast<std::int16_t>(row));
        probe.Command3_Click();
    }
    // Ticks while the device waits for output until `done`, and `ticks` times more: the alarm
    // must keep its entry throughout.
    template <class Condition>
    bool ticksInPlaceUntil(Condition done, int ticks = 4) {
        const QString file = probe.AlarmFile();
        const int row = list()->ListIndex();
        const auto until = Clock::now() + std::chrono::seconds(20);
        for (int after = 0; after < ticks && Clock::now() < until;) {
            probe.Timer1form1_Timer();
            if (probe.AlarmFile() != file || list()->ListIndex() != row) return false;
            if (done()) ++after;
            QTest::qWait(25);
        }
        return done();
    }
    int attempts() const { return system.sound().connectAttempts(); }
    // Ticks the alarm until it moves to another file; false when it doesn't within `limit`.
    bool tickUntilAdvance(std::chrono::seconds limit) {
        const QString from = probe.AlarmFile();
        const auto until = Clock::now() + limit;
        while (probe.AlarmFile() == from && Clock::now() < until) {
            probe.Timer1form1_Timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return probe.AlarmFile() != from;
    }
};

}  // namespace

class FaultsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString alarms_;
    QString long_;
    int faults_ = 0;

    QString alarm(const char* name) const { return alarms_ + "/" + name; }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        alarms_ = dir_.filePath("alarms");
        QVERIFY(QDir().mkpath(alarms_));
        QVERIFY(write(alarm("a.mid"), chord(1500)));
        QVERIFY(write(alarm("b.mid"), chord(1500)));
        QVERIFY(write(alarm("c.mid"), chord(3000)));
        // Pieces that last through a fault.
        long_ = dir_.filePath("long");
        QVERIFY(QDir().mkpath(long_));
        QVERIFY(write(long_ + "/one.mid", chord(20000)));
        QVERIFY(write(long_ + "/two.mid", chord(20000)));
    }

    // No sound server: Play Alarm returns at once, and the alarm keeps its entry while it waits
    // for output, trying again less and less often.
    void noServerAtStart() {
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + dir_.filePath("no-server")));
        Window w(alarms_);
        w.probe.Timer1_Timer();  // the clock face
        w.play(0);
        QVERIFY(w.ticksInPlaceUntil([&] { return w.attempts() >= 3; }));
        QVERIFY(w.system.sound().outputMissing());
        QCOMPARE(w.probe.AlarmPlaying(), std::int16_t(-1));
        w.probe.Command4_Click();
        QVERIFY(!w.system.sound().outputMissing());
        QVERIFY(w.system.worstMs < 200);
        ++faults_;
    }

    // The server killed in the middle of a piece: the alarm keeps its entry and waits; started
    // again, the piece is heard from its start without anyone pressing a button.
    void serverKilledThenStartedAgain() {
        PulseServer server(dir_.filePath("pulse"));
        QVERIFY(server.start());
        Window w(long_);
        w.play(0);
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 10'000);
        QTRY_VERIFY(w.system.sound().positionMs() >= 400);
        server.kill();
        ++faults_;
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sound().outputMissing(), 10'000);
        const int lost = w.attempts();
        QVERIFY(w.ticksInPlaceUntil([&] { return w.attempts() >= lost + 3; }));
        QCOMPARE(w.list()->ListIndex(), std::int16_t(0));
        QVERIFY(!w.system.sounding());

        QVERIFY(server.start());
        ++faults_;
        Recorder recorder;
        QVERIFY(recorder.start(server));
        const int attempts = w.attempts();
        // The waits between attempts have grown to their longest by now.
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 20'000);
        QVERIFY(w.attempts() <= attempts + 2);
        const int loudest = recorder.loudest(std::chrono::seconds(10));
        w.probe.Command4_Click();
        qInfo("after the restart the loudest sample was %d", loudest);
        QVERIFY(loudest >= 1000);
        QCOMPARE(w.list()->ListIndex(), std::int16_t(0));
        QVERIFY(w.system.worstMs < 200);
    }

    // The server frozen under a playing piece, then Stop Alarm and Play Alarm pressed: no command
    // string holds the window up, the alarm keeps its entry, and once the server runs again the
    // piece is heard.
    void serverFrozenWhilePlaying() {
        PulseServer server(dir_.filePath("pulse-frozen"));
        QVERIFY(server.start());
        Recorder recorder;
        QVERIFY(recorder.start(server));
        Window w(long_);
        w.play(0);
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 10'000);
        server.freeze();
        ++faults_;
        QVERIFY(w.ticksInPlaceUntil([&] { return w.system.sound().outputMissing(); }));
        w.probe.Command4_Click();
        w.play(0);
        QVERIFY(w.ticksInPlaceUntil([&] { return w.system.sound().outputMissing(); }));
        QVERIFY(!w.system.sounding());
        qInfo("longest command string while frozen: %lld ms", w.system.worstMs);
        QVERIFY(w.system.worstMs < 200);

        server.thaw();
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 20'000);
        QVERIFY(recorder.loudest(std::chrono::seconds(10)) >= 1000);
        QCOMPARE(w.list()->ListIndex(), std::int16_t(0));
        w.probe.Command4_Click();
    }

    // Play Alarm against a server frozen beforehand: it returns at once, the attempt counts as
    // no output after the hang limit, and the piece is heard once the server runs again.
    void serverFrozenBeforePlay() {
        PulseServer server(dir_.filePath("pulse-frozen-early"));
        QVERIFY(server.start());
        Recorder recorder;
        QVERIFY(recorder.start(server));
        Window w(long_);
        server.freeze();
        ++faults_;
        w.play(0);
        QVERIFY(w.ticksInPlaceUntil([&] { return w.system.sound().outputMissing(); }));
        QVERIFY(!w.system.sounding());
        QVERIFY(w.system.worstMs < 200);
        server.thaw();
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 20'000);
        QVERIFY(recorder.loudest(std::chrono::seconds(10)) >= 1000);
        QCOMPARE(w.list()->ListIndex(), std::int16_t(0));
        w.probe.Command4_Click();
    }

    // An 8 MiB file: Play Alarm returns at once and the piece is heard.
    void largeFilePlays() {
        PulseServer server(dir_.filePath("pulse-large"));
        QVERIFY(server.start());
        Recorder recorder;
        QVERIFY(recorder.start(server));
        QTemporaryDir folder;
        QVERIFY(write(folder.filePath("large.mid"), smf::organChords(8u << 20)));
        Window w(folder.path());
        QElapsedTimer held;
        held.start();
        w.play(0);
        const qint64 playMs = held.elapsed();
        qInfo("Play Alarm with an 8 MiB file took %lld ms", playMs);
        QVERIFY(playMs < 200);
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 20'000);
        QVERIFY(recorder.loudest(std::chrono::seconds(10)) >= 1000);
        QVERIFY(w.system.worstMs < 200);
        w.probe.Command4_Click();
    }

    // The playing file overwritten with garbage and the next one deleted: the piece still ends,
    // the advance passes over the missing file, and the garbage is refused when its turn comes.
    void filesDeletedAndOverwrittenWhilePlaying() {
        PulseServer server(dir_.filePath("pulse2"));
        QVERIFY(server.start());
        Window w(alarms_);
        w.play(0);
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 10'000);
        QVERIFY(write(alarm("a.mid"), QByteArray(5000, '\xA5')));
        QVERIFY(QFile::remove(alarm("b.mid")));
        faults_ += 2;
        QVERIFY(w.tickUntilAdvance(std::chrono::seconds(20)));
        QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[2]);
        QTRY_VERIFY_WITH_TIMEOUT(w.system.sounding(), 10'000);
        QVERIFY(w.tickUntilAdvance(std::chrono::seconds(20)));
        QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[0]);
        // Refused on the sound thread; the next tick reads it as not open and moves on.
        QTRY_COMPARE_WITH_TIMEOUT(w.system.sound().refusal(), sound::mci::invalidFile, 10'000);
        QVERIFY(w.tickUntilAdvance(std::chrono::seconds(5)));
        QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[2]);
        w.probe.Command4_Click();
    }

    void cleanupTestCase() { recordFigure("faults", faults_); }
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
