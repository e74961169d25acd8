// Faults of the sound server and of the alarm files while the window plays through a real
// PulseAudio server of the test's own: none at the start, killed in the middle of a piece, started
// again, and the playing file deleted or overwritten. Run by tests/with-pulse.sh.

#include <QtTest>

#include <chrono>
#include <thread>

#include "sound/command_interpreter.h"
#include "sound/fluid_sequencer.h"
#include "sound/mci_errors.h"
#include "support/fake_system.h"
#include "support/figures.h"
#include "support/form1_probe.h"
#include "support/smf_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// FakeSystem whose command strings go to the real interpreter over FluidSynth and PulseAudio.
class DeviceSystem : public FakeSystem {
public:
    DeviceSystem() : sequencer(options()) {}

    static sound::SynthOptions options() {
        sound::SynthOptions o;
        o.drivers = {"pulseaudio"};
        o.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        return o;
    }
    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override {
        const QString text = QString::fromUtf8(command.data(), qsizetype(command.size()));
        const std::int32_t result = mci.execute(command, reply);
        if (text.startsWith(QStringLiteral("open sequencer!"))) lastOpen = result;
        return result;
    }

    sound::FluidSequencer sequencer;
    sound::CommandInterpreter mci{sequencer};
    std::int32_t lastOpen = -1;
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
    explicit PulseServer(const QString& dir) : dir_(dir) {
        QDir().mkpath(dir_ + "/run");
        QDir().mkpath(dir_ + "/state");
        QFile::setPermissions(dir_ + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
    }
    ~PulseServer() { kill(); }
    QString address() const { return "unix:" + dir_ + "/native"; }

    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_RUNTIME_PATH", dir_ + "/run");
        env.insert("PULSE_STATE_PATH", dir_ + "/state");
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(dir_ + "/pa.log", QIODevice::Append);
        process_.start(
            "pulseaudio",
            {"-n", "--daemonize=no", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1",
             "--disallow-exit=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr",
             "-L", "module-null-sink sink_name=nullsink rate=44100 channels=2", "-L",
             "module-native-protocol-unix socket=" + dir_ + "/native auth-anonymous=1", "-L",
             "module-always-sink"});
        if (!process_.waitForStarted(10'000)) return false;
        for (int i = 0; i < 100; ++i) {  // ready when pactl answers
            if (pactl({"info"}) == 0) return pactl({"set-default-sink", "nullsink"}) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void kill() {
        if (process_.state() == QProcess::NotRunning) return;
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

struct Window {
    DeviceSystem system;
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
    }

    // No sound server: the clock runs, and Play Alarm fails quietly at once.
    void noServerAtStart() {
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + dir_.filePath("no-server")));
        Window w(alarms_);
        w.probe.Timer1_Timer();  // the clock face
        const auto start = Clock::now();
        w.play(0);
        QVERIFY(w.system.lastOpen != sound::mci::ok);
        QVERIFY(!w.system.mci.isOpen());
        for (int i = 0; i < 5; ++i) w.probe.Timer1form1_Timer();
        w.probe.Command4_Click();
        QVERIFY(Clock::now() - start < std::chrono::seconds(20));  // hang guard
        ++faults_;
    }

    // The server killed in the middle of a piece: the piece still ends on time and the alarm
    // moves on; started again, the alarm is heard again without anyone pressing a button.
    void serverKilledThenStartedAgain() {
        PulseServer server(dir_.filePath("pulse"));
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        Window w(alarms_);
        w.play(0);
        QCOMPARE(w.system.lastOpen, sound::mci::ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        server.kill();
        ++faults_;
        QVERIFY(w.tickUntilAdvance(std::chrono::seconds(20)));
        QCOMPARE(w.list()->ListIndex(), std::int16_t(1));
        QVERIFY(w.system.lastOpen != sound::mci::ok);  // b, with no server to play it

        QVERIFY(server.start());
        ++faults_;
        QProcess recorder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", server.address());
        recorder.setProcessEnvironment(env);
        recorder.start("parec", {"--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                 "--device=nullsink.monitor"});
        QVERIFY(recorder.waitForStarted(10'000));
        std::this_thread::sleep_for(std::chrono::seconds(2));  // a fresh sink wakes up slowly
        recorder.readAllStandardOutput();
        // A piece that couldn't be opened counts as ended: the alarm goes on trying the next file
        // at every tick, and plays again by itself once the server is back.
        const auto retryUntil = Clock::now() + std::chrono::seconds(10);
        while (w.system.lastOpen != sound::mci::ok && Clock::now() < retryUntil) {
            w.probe.Timer1form1_Timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        QCOMPARE(w.system.lastOpen, sound::mci::ok);
        int loudest = 0;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (loudest < 1000 && Clock::now() < until) {
            recorder.waitForReadyRead(200);
            const QByteArray pcm = recorder.readAllStandardOutput();
            const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
            for (qsizetype i = 0; i < pcm.size() / 2; ++i)
                loudest = std::max(loudest, std::abs(int(samples[i])));
        }
        recorder.kill();
        recorder.waitForFinished();
        w.probe.Command4_Click();
        qInfo("after the restart the loudest sample was %d", loudest);
        QVERIFY(loudest >= 1000);
    }

    // The playing file overwritten with garbage and the next one deleted: the piece still ends,
    // the advance passes over the missing file, and the garbage is refused when its turn comes.
    void filesDeletedAndOverwrittenWhilePlaying() {
        PulseServer server(dir_.filePath("pulse2"));
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        Window w(alarms_);
        w.play(0);
        QCOMPARE(w.system.lastOpen, sound::mci::ok);
        QVERIFY(write(alarm("a.mid"), QByteArray(5000, '\xA5')));
        QVERIFY(QFile::remove(alarm("b.mid")));
        faults_ += 2;
        QVERIFY(w.tickUntilAdvance(std::chrono::seconds(20)));
        QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[2]);
        QCOMPARE(w.system.lastOpen, sound::mci::ok);
        QVERIFY(w.tickUntilAdvance(std::chrono::seconds(20)));
        QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[0]);
        QCOMPARE(w.system.lastOpen, sound::mci::invalidFile);
        w.probe.Command4_Click();
    }

    void cleanupTestCase() { recordFigure("faults", faults_); }
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
