// The real device with its default drivers against a real sound server: run by tests/with-pulse.sh,
// which provides a private PulseAudio server with a null sink. What the sink plays is recorded
// from its monitor.

#include <QtTest>

#include <signal.h>

#include <chrono>
#include <optional>

#include "mci_wav.h"
#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "support/smf_writer.h"

using smf::Bytes;
using smf::Track;

namespace {

using Clock = std::chrono::steady_clock;

// An organ chord held for `seconds`: it rings until something silences it.
Bytes organ(int seconds) {
    Track t = Track().tempo(0, 500'000).program(0, 0, 19);
    for (int key : {48, 55, 60, 64}) t.noteOn(0, 0, key, 100);
    t.noteOff(std::uint32_t(seconds * 960), 0, 48);
    for (int key : {55, 60, 64}) t.noteOff(0, 0, key);
    return smf::file(0, 480, {t.endOfTrack()});
}

qint64 status(sound::MciDevice& device, const char* what) {
    char reply[32];
    const std::string command = std::string("status midi ") + what;
    if (device.sendString(command, reply) != 0) return -1;
    return QByteArray(reply).toLongLong();
}

std::int32_t send(sound::MciDevice& device, const QByteArray& command) {
    char reply[32];
    return device.sendString(command.toStdString(), reply);
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the null sink plays, recorded into a WAV file from its monitor. The recorder's low latency
// keeps the sink in short blocks, as a sound card would run.
class SinkRecording {
public:
    explicit SinkRecording(const QString& file) {
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral("parecord"), {QStringLiteral("--device=nullsink.monitor"),
                                                    QStringLiteral("--latency-msec=20"),
                                                    QStringLiteral("--file-format=wav"), file});
    }
    ~SinkRecording() { stop(); }
    bool started() { return process_.waitForStarted(); }
    // Ends the recording, which leaves the file whole; false when the recorder had already ended.
    bool stop() {
        if (process_.state() == QProcess::NotRunning) return false;
        ::kill(pid_t(process_.processId()), SIGINT);
        return process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

}  // namespace

class MciPulseTest : public QObject {
    Q_OBJECT

private:
    QString write(const QString& name, const Bytes& bytes) {
        QFile f(dir_.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.fileName()));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return f.fileName();
    }

    QTemporaryDir dir_;

private slots:
    void initTestCase();
    void playsAudiblyAndStopSilences();
    void shippedAlarmsPeakNearFullScale();
    // Last: it kills the server.
    void pieceWaitsWhenTheServerDies();
};

void MciPulseTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        QSKIP("needs a private sound server: run under tests/with-pulse.sh");
    }
    QVERIFY(dir_.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("parecord")).isEmpty(),
             "parecord (pulseaudio-utils) is not installed");
}

void MciPulseTest::playsAudiblyAndStopSilences() {
    const QString song = write(QStringLiteral("organ.mid"), organ(10));
    const QString recording = dir_.filePath(QStringLiteral("sink.wav"));
    SinkRecording recorder(recording);
    QVERIFY(recorder.started());
    // A fresh null sink runs in 2 s blocks and the start of a recording is lost: let both settle.
    QTest::qWait(2000);

    sound::MciDevice device(sound::fluidBackends());
    device.keepReady(true);
    const auto opening = Clock::now();
    QCOMPARE(send(device, "open sequencer!" + song.toUtf8() + " alias midi"), 0);
    const auto playing = Clock::now();
    QCOMPARE(send(device, "play midi"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(status(device, "position") >= 2500, 15000);

    QCOMPARE(send(device, "stop midi"), 0);
    const qint64 stoppedAt = status(device, "position");
    QVERIFY(stoppedAt >= 2500 && stoppedAt < 10000);
    QTest::qWait(2000);
    QCOMPARE(status(device, "position"), stoppedAt);

    const auto recorderStopped = Clock::now();
    QVERIFY(recorder.stop());
    QCOMPARE(send(device, "close midi"), 0);

    const std::optional<mci_test::Wav> wav = mci_test::readWav(recording);
    QVERIFY(wav);
    const std::int64_t first = wav->firstFrameAbove(-40);
    const double heardSeconds = double(wav->lastFrameAbove(-40) - first) / wav->rate;
    qInfo("recorded %.2f s: peak %.1f dBFS, heard for %.2f s, last second %.1f dBFS",
          wav->seconds(), wav->peakDb(), heardSeconds, wav->tailPeakDb(1));
    QVERIFY2(first >= 0, "nothing was heard");
    QVERIFY2(wav->peakDb() > -30, "too quiet");
    // It played for 2.5 s or more: sound that holds, not a lone click.
    QVERIFY(heardSeconds > 2.0);
    QVERIFY2(wav->tailPeakDb(1) < -60, "still sounding after stop");

    // Counted back from the end of the recording: rough, the recorder may lose its last block.
    const double firstSoundMs =
        msBetween(opening, recorderStopped) - 1000.0 * double(wav->frames() - first) / wav->rate;
    qInfo("open to first sound about %.0f ms (play to first sound about %.0f ms)", firstSoundMs,
          firstSoundMs - msBetween(opening, playing));
}

// Each shipped alarm, as the sink plays it, peaks between -3 and -1 dBFS: loud, never clipped.
// They play one after another for three seconds each with 2.5 s of silence between, and the
// recording is cut at silences longer than any rest inside an alarm (the beeper's are 1.1 s).
void MciPulseTest::shippedAlarmsPeakNearFullScale() {
    const QDir folder(QStringLiteral(DESKCLOCK_ALARMS_DIR));
    const QStringList names = folder.entryList({QStringLiteral("*.mid")}, QDir::Files);
    QVERIFY(names.size() >= 3);
    const QString recording = dir_.filePath(QStringLiteral("alarms.wav"));
    SinkRecording recorder(recording);
    QVERIFY(recorder.started());
    QTest::qWait(2000);  // the sink and the recorder settle

    sound::MciDevice device(sound::fluidBackends());
    for (const QString& name : names) {
        QCOMPARE(send(device, "open sequencer!" + folder.filePath(name).toUtf8() + " alias midi"),
                 0);
        QCOMPARE(send(device, "play midi"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(status(device, "position") >= 3000, 15000);
        QCOMPARE(send(device, "close midi"), 0);
        QTest::qWait(2500);
    }
    QVERIFY(recorder.stop());

    const std::optional<mci_test::Wav> wav = mci_test::readWav(recording);
    QVERIFY(wav);
    // Stretches of sound between silences of 1.8 s or more.
    const float silence = float(std::pow(10.0, -60 / 20.0));
    const auto gap = std::int64_t(1.8 * wav->rate);
    QList<std::pair<std::int64_t, std::int64_t>> pieces;
    std::int64_t quietSince = 0;
    for (std::int64_t frame = 0; frame < wav->frames(); ++frame) {
        float level = 0;
        for (int c = 0; c < wav->channels; ++c) {
            level =
                std::max(level, std::fabs(wav->samples[std::size_t(frame * wav->channels + c)]));
        }
        if (level <= silence) continue;
        if (pieces.isEmpty() || frame - quietSince > gap) pieces.append({frame, frame});
        pieces.last().second = frame;
        quietSince = frame;
    }
    QCOMPARE(pieces.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const double peak = wav->peakDb(double(pieces[i].first) / wav->rate,
                                        double(pieces[i].second + 1) / wav->rate);
        qInfo("%s at the sink: peak %.2f dBFS over %.2f s", qPrintable(names[i]), peak,
              double(pieces[i].second - pieces[i].first) / wav->rate);
        QVERIFY2(peak >= -3 && peak <= -1, qPrintable(names[i]));
    }
}

void MciPulseTest::pieceWaitsWhenTheServerDies() {
    const qint64 server = qEnvironmentVariableIntValue("DESKCLOCK_PULSE_PID");
    if (server <= 0) QSKIP("the server's process id is not known");
    const QString song = write(QStringLiteral("long.mid"), organ(10));

    auto device = std::make_unique<sound::MciDevice>(sound::fluidBackends());
    QCOMPARE(send(*device, "open sequencer!" + song.toUtf8() + " alias midi"), 0);
    QCOMPARE(send(*device, "play midi"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(status(*device, "length"), qint64(10000), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(status(*device, "position") >= 300, 10000);
    QVERIFY(!device->sequencer().outputMissing());

    // No sound is made any more: the piece goes back to its start and waits for output, so the
    // alarm neither shows progress nor moves on.
    QCOMPARE(::kill(pid_t(server), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(device->sequencer().outputMissing(), 10000);
    QCOMPARE(status(*device, "position"), qint64(0));
    QCOMPARE(status(*device, "length"), qint64(10000));
    QTest::qWait(1500);
    QCOMPARE(status(*device, "position"), qint64(0));

    // Neither stopping nor destroying may hang on the dead connection.
    const auto start = Clock::now();
    QCOMPARE(send(*device, "stop midi"), 0);
    QCOMPARE(send(*device, "play midi"), 0);
    device.reset();
    const double ms = msBetween(start, Clock::now());
    qInfo("stop, play and destroy after the server died: %.1f ms", ms);
    QVERIFY(ms < 5000);
}

QTEST_GUILESS_MAIN(MciPulseTest)
#include "tst_mci_pulse.moc"
