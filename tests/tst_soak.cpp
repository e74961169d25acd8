// The soak's loop with a small count, for the sanitizer pass: countdowns that run out and alarms
// played and stopped by hand over the program's own MIDI device and a real sound server. Leaks
// show at exit under LeakSanitizer; `make bench` runs the same loop thousands of times and prints
// the memory.

#include <QtTest>

#include "support/smf_writer.h"
#include "support/soak_window.h"

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Eight seconds of notes from the first moment, so each cycle is heard at once.
        smf::Track t = smf::Track().tempo(0, 500'000).program(0, 0, 10);
        for (int i = 0; i < 16; ++i) t.noteOn(0, 0, 72 + i % 8, 90).noteOff(480, 0, 72 + i % 8);
        const smf::Bytes song = smf::file(0, 480, {t.endOfTrack()});
        QFile file(folder_.filePath(QStringLiteral("Chime.mid")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(song.data()), qint64(song.size()));
        // A stream of 20 ms latency keeps the null sink rendering in small blocks; alone, it
        // works in blocks as long as the program's stream buffer, and each stop waits for one.
        keepSinkRunning_.setStandardInputFile(QStringLiteral("/dev/zero"));
        keepSinkRunning_.start(QStringLiteral("pacat"),
                               {QStringLiteral("--latency-msec=20"), QStringLiteral("--playback"),
                                QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                QStringLiteral("--rate=44100"), QStringLiteral("--channels=2")});
        QVERIFY(keepSinkRunning_.waitForStarted());
    }

    void cleanupTestCase() {
        keepSinkRunning_.kill();
        keepSinkRunning_.waitForFinished();
    }

    void countdownsAndPlaysEndClean() {
        SoakWindow window;
        window.prepare(folder_.path());
        for (int cycle = 0; cycle < kCycles; ++cycle)
            QVERIFY2(window.countdownCycle(), qPrintable(QString::number(cycle)));
        QVERIFY(window.system.device.sequencer().synthesizerLoaded());
        for (int cycle = 0; cycle < kCycles; ++cycle)
            QVERIFY2(window.playStopCycle(), qPrintable(QString::number(cycle)));
        const Footprint f = footprint();
        qInfo("after %d countdowns and %d plays: resident %lld KiB, heap in use %lld KiB", kCycles,
              kCycles, f.residentKiB, f.heapKiB);
    }

private:
    static constexpr int kCycles = 20;
    QTemporaryDir folder_;
    QProcess keepSinkRunning_;
};

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
