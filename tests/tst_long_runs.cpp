// Long runs: a thousand plays of one alarm over real FluidSynth, and a twelve-hour countdown ticked
// through thirteen hours of a fake clock. Memory figures are printed; the bounds are generous and
// only checked without AddressSanitizer, whose quarantine holds freed memory on purpose.

#include <QtTest>

#include <chrono>
#include <thread>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "support/fake_system.h"
#include "support/figures.h"
#include "support/form1_probe.h"
#include "support/smf_writer.h"
#include "support/wav_output.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

namespace {

qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toLongLong();
    }
    return 0;
}

std::int32_t send(sound::MciDevice& device, const QByteArray& command) {
    char reply[32];
    return device.sendString(std::string_view(command.constData(), std::size_t(command.size())),
                             reply);
}

// Waits for the sound thread, looking every millisecond: a thousand cycles can't afford the
// event loop's ten.
template <class Condition>
bool until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

class LongRunsTest : public QObject {
    Q_OBJECT

private slots:
    void thousandPlaysKeepMemory() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        smf::Track t = smf::Track().tempo(0, 500'000).program(0, 0, 10);
        for (int i = 0; i < 8; ++i) t.noteOn(0, 0, 72 + i, 90).noteOff(120, 0, 72 + i);
        const smf::Bytes song = smf::file(0, 480, {t.endOfTrack()});
        QFile file(dir.filePath(QStringLiteral("chime.mid")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(song.data()), qint64(song.size()));
        file.close();

        sound::SynthOptions options;
        options.drivers = {"file"};
        options.ownOutputs["file"] =
            sound_test::wavFileOutput(dir.filePath(QStringLiteral("out.wav")).toStdString());
        options.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        sound::MciDevice device(sound::fluidBackends(options));
        const QByteArray open = "open sequencer!" + file.fileName().toUtf8() + " alias midi";

        // Each step carried out by the sound thread before the next: the piece read, connected,
        // sounding, then stopped and dropped.
        auto cycle = [&] {
            return send(device, open) == 0 && send(device, "play midi") == 0 &&
                   until([&] { return device.sequencer().sounding(); }) &&
                   send(device, "stop midi") == 0 && send(device, "close midi") == 0 &&
                   until([&] { return device.sequencer().settled(); });
        };
        for (int i = 0; i < 50; ++i) QVERIFY(cycle());  // the SoundFont and the allocator settle
        const qint64 before = residentKiB();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 1000; ++i) QVERIFY2(cycle(), qPrintable(QString::number(i)));
        const qint64 growth = residentKiB() - before;
        qInfo("1000 open/play/stop/close cycles in %lld ms; resident memory %+lld KiB",
              clock.elapsed(), growth);
        recordFigure("inputs", 1000);
        if (!kSanitized) {
            recordFigure("memory_growth_kib", growth);
            QVERIFY2(growth < 1024, qPrintable(QString::number(growth)));
        }
    }

    // Twelve hours set, ticks a little late as real ones are, for thirteen hours of clock.
    void twelveHourCountdownEndsOnItsSecond() {
        FakeSystem system;
        app::Form1 form{system};
        app::Form1Probe probe{form};
        form.Load();
        probe.Timer1()->setEnabled(false);
        const QString alarm = QStringLiteral("/alarms/a.mid");
        probe.AlarmPaths() = {alarm};
        probe.AlarmCount() = 1;
        probe.AlarmFile() = alarm;
        probe.control<platform::HScrollBar>("HScroll1")->setValue(720);
        system.clockMs = 0;
        QTest::mouseClick(probe.control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(probe.TimerRunning(), std::int16_t(-1));

        const std::int64_t endMs = 720LL * 60 * 1000;
        const QString open =
            QStringLiteral("open sequencer!") + alarm + QStringLiteral(" alias midi");
        qsizetype opens = 0;
        std::int64_t endedAt = -1;
        std::int64_t tickBefore = 0;  // the clock at the last tick before the end
        qint64 afterAnHour = 0;
        for (int tick = 1; system.clockMs < 13LL * 3600 * 1000; ++tick) {
            if (endedAt < 0) tickBefore = system.clockMs;
            system.clockMs += 1000 + tick % 7;
            form.Timer1form1_Timer();
            opens += system.sent.count(open);
            system.sent.clear();  // the fake's records would grow by themselves
            system.calls.clear();
            if (endedAt < 0 && probe.TimerRunning() == 0) endedAt = system.clockMs;
            if (tick == 3600) afterAnHour = residentKiB();
            if (endedAt < 0 && endMs - system.clockMs < 2000 && endMs - system.clockMs >= 1000)
                QCOMPARE(probe.label("Label3")->Caption(), QStringLiteral("1"));
        }
        const qint64 growth = residentKiB() - afterAnHour;
        qInfo(
            "13 h of ticks: the alarm went off at %lld ms; resident memory %+lld KiB after the "
            "first hour",
            qlonglong(endedAt), growth);
        // Whole seconds are shown, so it goes off at the first tick inside its last second.
        QVERIFY(endedAt > endMs - 1000);
        QVERIFY(tickBefore <= endMs - 1000);
        QCOMPARE(opens, 1);
        if (!kSanitized) {
            recordFigure("memory_growth_kib", growth);
            QVERIFY2(growth < 1024, qPrintable(QString::number(growth)));
        }
    }
};

QTEST_MAIN(LongRunsTest)
#include "tst_long_runs.moc"
