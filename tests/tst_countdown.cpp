// The countdown: the interval slider, Start and Stop Timer, the tick's time left and red bar,
// and the expiry that brings the window back and plays the alarm.
#include <QApplication>
#include <QRandomGenerator>
#include <QtTest>
#include <chrono>
#include <cmath>
#include <optional>

#include "platform/controls/twips.h"
#include "platform/time/interval_timer.h"
#include "platform/time/second_aligned_clock.h"
#include "support/test_window.h"

namespace {

// The path chooseAlarm puts in place; kOpen is the sound command that opening this alarm is
// expected to send.
const QString kAlarm = QStringLiteral("/alarms/wake up.mid");
const QString kOpen = QStringLiteral("open sequencer!/alarms/wake up.mid alias midi");
const QColor kDarkRed(128, 0, 0);

// Seconds left as the three labels show them.
int shownSeconds(const QStringList& labels) {
    // For example, {"0", "2", "20"} gives 0 + 120 + 20 = 140 seconds.
    return labels[0].toInt() * 3600 + labels[1].toInt() * 60 + labels[2].toInt();
}

// The machine's two clocks, both in nanoseconds: the wall clock, and the boot clock a fixed
// distance behind it, as on one boot of a real machine.
struct Clocks {
    std::chrono::nanoseconds wall;
    std::chrono::nanoseconds bootBehind;
    // The boot clock is read by subtracting the offset from the wall clock, so moving only the
    // wall clock would move the boot clock as well.
    std::chrono::nanoseconds boot() const { return wall - bootBehind; }
    // Set by hand or by NTP: the boot clock goes on unmoved.
    void stepWall(std::chrono::nanoseconds by) {
        // Both fields move by the same amount, so boot() keeps its value: a step of +1.003 s adds
        // 1.003 s to wall and to bootBehind alike.
        wall += by;
        bootBehind += by;
    }
};

}  // namespace

class CountdownTest : public QObject {
    Q_OBJECT

    // The window after start-up, with no alarm files and the ticks left to the test; fresh for
    // each test function.
    std::optional<TestWindow> w;
    // Sampled at pixel (0,0) in init, before any bar has been drawn; barWidth tells dark-red
    // pixels apart from this colour.
    QColor paper;  // Picture1's

    platform::PictureBox* bar() { return w->picture("Picture1"); }
    int barPixels() { return barWidth(bar()->image(), kDarkRed, paper); }
    // A mark at the right end of Picture1, so that clearing shows.
    void scribble() { bar()->Line(platform::lineFilledBox, 1200, 0, 1380, 300, Qt::green); }
    // One path, a count of one and a chosen file are enough to get Start Timer past both of its
    // alarm checks in startRefuses.
    void chooseAlarm() {
        w->probe.AlarmPaths() = {kAlarm};
        w->probe.AlarmCount() = 1;
        w->probe.AlarmFile() = kAlarm;
    }
    // A countdown of `minutes` started at clock 0, with the alarm chosen.
    void start(int minutes) {
        chooseAlarm();
        w->slider()->setValue(minutes);
        w->system.clockMs = 0;
        w->click("Command1");
        QCOMPARE(w->probe.TimerRunning(), app::flagTrue);
    }

private slots:
    // Every pixel count below assumes 15 twips to a pixel: Picture1's 1380 twips come to 92
    // pixels, so half of it is 46.
    void initTestCase() { QCOMPARE(platform::twipsPerPixel(), 15.0F); }
    void init() {
        // A fresh window for each test function, so no state carries over from one test to the
        // next.
        w.emplace();
        w->load(Ticks::fromTest);
        paper = bar()->image().pixelColor(0, 0);
    }
    void cleanup() { w.reset(); }

    void sliderSetsTheInterval_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("125 min") << 125 << false << QStringList{"2", "5", "0"};
        QTest::newRow("720 min during a run") << 720 << true << QStringList{"12", "0", "0"};
        QTest::newRow("60 min") << 60 << false << QStringList{"1", "0", "0"};
        QTest::newRow("59 min during a run") << 59 << true << QStringList{"0", "59", "0"};
        QTest::newRow("zero") << 0 << false << QStringList{"0", "0", "0"};
        QTest::newRow("zero during a run") << 0 << true << QStringList{"0", "0", "0"};
    }
    void sliderSetsTheInterval() {
        QFETCH(int, minutes);
        QFETCH(bool, running);
        QFETCH(QStringList, labels);
        // During a run the bar is first drawn at 30 s, so that moving the slider afterwards can be
        // seen to stop the run and clear the bar.
        if (running) {
            start(3);
            w->tickAt(30'000);
            QVERIFY(barPixels() > 0);
        } else {
            w->slider()->setValue(3);
        }
        w->slider()->setValue(minutes);
        QCOMPARE(w->countdownLabels(), labels);
        QCOMPARE(w->probe.SecondsLeft(), minutes * 60.0F);
        QCOMPARE(w->probe.SecondsSet(), minutes * 60.0F);
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        // The bar must be empty after a run has been stopped, and whenever the interval is zero.
        if (running || minutes == 0) QCOMPARE(barPixels(), 0);
        // Stopped: later ticks leave the countdown alone.
        w->tickAt(90'000);
        QCOMPARE(w->countdownLabels(), labels);
        QCOMPARE(w->probe.SecondsLeft(), minutes * 60.0F);
    }

    void keysMoveTheSlider_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("labels");
        // An arrow key moves one minute and a page key moves ten: 115 + 10 = 125, 10 − 10 = 0, and
        // three presses from 705 would reach 735 but are held at 720.
        QTest::newRow("right arrow")
            << 125 << int(Qt::Key_Right) << 1 << false << 126 << QStringList{"2", "6", "0"};
        QTest::newRow("left arrow during a run")
            << 60 << int(Qt::Key_Left) << 1 << true << 59 << QStringList{"0", "59", "0"};
        QTest::newRow("page down during a run")
            << 115 << int(Qt::Key_PageDown) << 1 << true << 125 << QStringList{"2", "5", "0"};
        QTest::newRow("page up to zero during a run")
            << 10 << int(Qt::Key_PageUp) << 1 << true << 0 << QStringList{"0", "0", "0"};
        QTest::newRow("page down stops at 720")
            << 705 << int(Qt::Key_PageDown) << 3 << false << 720 << QStringList{"12", "0", "0"};
    }
    void keysMoveTheSlider() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(bool, running);
        QFETCH(int, minutes);
        QFETCH(QStringList, labels);
        if (running) {
            start(from);
            // from minutes is from × 60 000 ms, and a tenth of that is from × 6 000 ms.
            w->tickAt(from * 6'000);  // a tenth of the interval
            QVERIFY(barPixels() > 0);
        } else {
            w->slider()->setValue(from);
        }
        // The key clicks reach the slider only once the window is active and the slider has focus.
        w->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w->form));
        w->slider()->setFocus();
        QVERIFY(w->slider()->hasFocus());
        for (int i = 0; i < presses; ++i) QTest::keyClick(w->slider(), Qt::Key(key));
        QCOMPARE(w->slider()->Value(), minutes);
        QCOMPARE(w->countdownLabels(), labels);
        QCOMPARE(w->probe.SecondsLeft(), minutes * 60.0F);
        QCOMPARE(w->probe.SecondsSet(), minutes * 60.0F);
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        if (running) QCOMPARE(barPixels(), 0);
    }

    void draggingTheThumbShowsItsPlaceAndStopsARun() {
        start(30);
        w->tickAt(600'000);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "20", "0"}));
        // While the thumb is held down the slider's value stays at 30, yet the labels and both
        // second counts follow the thumb's position (125 × 60 = 7500), and the run stops straight
        // away.
        w->slider()->setSliderDown(true);
        w->slider()->setSliderPosition(125);  // the thumb held at 125, not yet let go
        QCOMPARE(w->slider()->value(), 30);
        QCOMPARE(w->countdownLabels(), QStringList({"2", "5", "0"}));
        QCOMPARE(w->probe.SecondsLeft(), 7500.0F);
        QCOMPARE(w->probe.SecondsSet(), 7500.0F);
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QCOMPARE(barPixels(), 0);
        w->slider()->setSliderPosition(59);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "59", "0"}));
        // Letting go of the thumb commits the position it was left at, 59, so SecondsSet becomes
        // 59 × 60 = 3540.
        w->slider()->setSliderDown(false);
        QCOMPARE(w->slider()->value(), 59);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "59", "0"}));
        QCOMPARE(w->probe.SecondsSet(), 3540.0F);
    }

    void startRefuses_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("alarmCount");
        QTest::addColumn<QString>("alarmFile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::int16_t>("runningAfter");
        const QString noInterval = QStringLiteral("Set timer to desired interval.");
        // With a zero interval Start is refused whatever the alarm state, and the running flag
        // ends up false; with an interval but no alarm file, or none chosen, the flag keeps the
        // true that the test set beforehand.
        QTest::newRow("no interval, no alarms")
            << 0 << 0 << QString() << noInterval << app::flagFalse;
        QTest::newRow("no interval, alarm chosen")
            << 0 << 2 << kAlarm << noInterval << app::flagFalse;
        QTest::newRow("no alarm files")
            << 5 << 0 << QString()
            << QStringLiteral("A minimum one MIDI file is required for the alarm list.")
            << app::flagTrue;
        QTest::newRow("no alarm chosen")
            << 5 << 2 << QString() << QStringLiteral("Select a MIDI alarm of yoiur choice")
            << app::flagTrue;
    }
    void startRefuses() {
        QFETCH(int, minutes);
        QFETCH(int, alarmCount);
        QFETCH(QString, alarmFile);
        QFETCH(QString, message);
        QFETCH(std::int16_t, runningAfter);
        // The flags are set to true and the end second to 999 beforehand, so a refusal can be seen
        // to leave them alone; had Start gone ahead at 5 000 ms, the end would have moved.
        w->slider()->setValue(minutes);
        w->probe.AlarmCount() = alarmCount;
        w->probe.AlarmPaths().assign(alarmCount, kAlarm);
        w->probe.AlarmFile() = alarmFile;
        w->probe.TimerRunning() = app::flagTrue;
        w->probe.AlarmPlaying() = app::flagTrue;
        w->probe.EndSecond() = 999;
        w->system.clockMs = 5'000;
        w->click("Command1");
        QCOMPARE(w->system.messages, QStringList{message});
        // Exactly one message box is shown, and it is owned by the form.
        QCOMPARE(w->system.boxOwners, QList<QWidget*>{&w->form});  // above the window
        QCOMPARE(w->probe.TimerRunning(), runningAfter);
        QCOMPARE(w->probe.EndSecond(), 999);
        QCOMPARE(w->probe.SecondsLeft(), minutes * 60.0F);
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
        QVERIFY(w->system.sent.isEmpty());
    }

    void startSetsTheEndAndStopsTheAlarm_data() {
        QTest::addColumn<qint64>("clockMs");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("endSecond");
        // The end second is the clock in seconds plus the interval, rounded half to even: 2.5 + 60
        // = 62.5 becomes 62, and 3.5 + 60 = 63.5 becomes 64; 720 minutes from 0 gives 43 200.
        QTest::newRow("62.5 rounds down to even") << qint64(2'500) << 1 << false << 62;
        QTest::newRow("63.5 rounds up to even") << qint64(3'500) << 1 << true << 64;
        QTest::newRow("longest interval") << qint64(0) << 720 << true << 43'200;
    }
    void startSetsTheEndAndStopsTheAlarm() {
        QFETCH(qint64, clockMs);
        QFETCH(int, minutes);
        QFETCH(bool, playing);
        QFETCH(int, endSecond);
        chooseAlarm();
        w->slider()->setValue(minutes);
        w->probe.AlarmPlaying() = playing ? app::flagTrue : app::flagFalse;
        w->system.clockMs = clockMs;
        w->click("Command1");
        QCOMPARE(w->probe.TimerRunning(), app::flagTrue);
        QCOMPARE(w->probe.EndSecond(), endSecond);
        QCOMPARE(w->probe.SecondsSet(), minutes * 60.0F);
        // An alarm that is already playing is stopped and closed by Start; one that is not playing
        // causes nothing to be sent.
        QCOMPARE(w->system.sent,
                 playing ? QStringList({"stop midi", "close midi"}) : QStringList());
        QCOMPARE(w->probe.AlarmPlaying(), app::flagFalse);
        QVERIFY(w->system.messages.isEmpty());
    }

    void startDuringARunGoesOnFromTheLastTick() {
        start(5);
        QCOMPARE(w->probe.EndSecond(), 300);
        w->tickAt(150'000);
        QCOMPARE(w->probe.SecondsLeft(), 150.0F);
        // The end is taken from the last tick's time left: 150 s left at the tick, plus the press
        // at 200 s, gives 350, while SecondsSet stays at 300.
        w->system.clockMs = 200'000;  // 50 s without a tick
        w->click("Command1");
        QCOMPARE(w->probe.EndSecond(), 350);
        QCOMPARE(w->probe.SecondsSet(), 300.0F);
        w->tickAt(210'000);
        // 350 − 210 = 140 s, which shows as 0 h 2 min 20 s.
        QCOMPARE(w->probe.SecondsLeft(), 140.0F);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "2", "20"}));
    }

    void countdownRunsAcrossTheOld32BitWrap_data() {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<int>("endSecond");
        QTest::addColumn<qint64>("midMs");
        QTest::addColumn<QString>("midSeconds");
        // (2^31 − 30 000) ms is 2 147 453.648 s; adding 60 gives 2 147 513.648, which rounds to 2
        // 147 514. The middle tick at 2 147 493.648 s then leaves 20.352, shown as 20. For 2^32
        // the same steps give 4 294 997, and the middle tick leaves 19.704, shown as 19.
        QTest::newRow("2^31 ms") << (qint64(1) << 31) - 30'000 << 2'147'514
                                 << (qint64(1) << 31) + 10'000 << "20";
        QTest::newRow("2^32 ms") << (qint64(1) << 32) - 30'000 << 4'294'997
                                 << (qint64(1) << 32) + 10'000 << "19";
    }
    void countdownRunsAcrossTheOld32BitWrap() {
        QFETCH(qint64, startMs);
        QFETCH(int, endSecond);
        QFETCH(qint64, midMs);
        QFETCH(QString, midSeconds);
        chooseAlarm();
        w->slider()->setValue(1);
        w->system.clockMs = startMs;
        w->click("Command1");
        QCOMPARE(w->probe.EndSecond(), endSecond);
        w->tickAt(midMs);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "0", midSeconds}));
        // One second before the end exactly 1 s is left, which still shows as 1 and keeps the run
        // going; at 0.4 s before the end less than a second is left, so the countdown expires and
        // the alarm is opened.
        w->tickAt((endSecond - 1) * qint64(1000));
        QCOMPARE(w->countdownLabels(), QStringList({"0", "0", "1"}));
        QCOMPARE(w->probe.TimerRunning(), app::flagTrue);
        w->tickAt(endSecond * qint64(1000) - 400);
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QVERIFY(w->system.sent.contains(kOpen));
    }

    void tickShowsTheTimeLeft_data() {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<float>("wholeSeconds");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("two hours") << 7200.0 << 7200.0F << QStringList{"2", "0", "0"};
        QTest::newRow("a second short of an hour")
            << 3599.0 << 3599.0F << QStringList{"0", "59", "59"};
        // Fractions are cut off rather than rounded: 3599.5 s left shows as 3599.
        QTest::newRow("half a second is cut off")
            << 3599.5 << 3599.0F << QStringList{"0", "59", "59"};
        QTest::newRow("1 h 2 min 5 s") << 3725.0 << 3725.0F << QStringList{"1", "2", "5"};
        QTest::newRow("one second") << 1.0 << 1.0F << QStringList{"0", "0", "1"};
    }
    void tickShowsTheTimeLeft() {
        QFETCH(double, secondsLeft);
        QFETCH(float, wholeSeconds);
        QFETCH(QStringList, labels);
        start(720);
        // The tick falls at (43 200 − secondsLeft) × 1000 ms; for 3599.5 that is 39 600 500 ms.
        w->tickAt(std::llround((43'200 - secondsLeft) * 1000));
        QCOMPARE(w->probe.SecondsLeft(), wholeSeconds);
        QCOMPARE(w->countdownLabels(), labels);
        QCOMPARE(w->probe.TimerRunning(), app::flagTrue);
        QVERIFY(w->system.sent.isEmpty());
    }

    void tickDrawsTheElapsedPartInDarkRed() {
        start(5);
        // 150 of 300 s gone is half of 1380, that is 690 twips, or 46 pixels.
        w->tickAt(150'000);  // 150 of 300 s left: half of 1380 twips
        QCOMPARE(barPixels(), 46);
        // Each tick draws over the last one's bar without clearing it.
        w->probe.EndSecond() = 390;
        w->tickAt(150'000);
        QCOMPARE(w->probe.SecondsLeft(), 240.0F);
        QCOMPARE(barPixels(), 46);
        w->tickAt(250'000);
        // 736 twips divided by 15 is 49.07, which shows as 49 pixels.
        QCOMPARE(barPixels(), 49);  // 1380 * 160/300 = 736 twips
    }

    void idleTickLeavesTheCountdownAlone() {
        w->slider()->setValue(125);
        scribble();
        const QImage before = bar()->image();
        // The run is not going, so even an end second long past must cause no expiry, no drawing
        // and no sound.
        w->probe.EndSecond() = 10;  // long past, were it running
        w->tickAt(3'600'000);
        QCOMPARE(w->countdownLabels(), QStringList({"2", "5", "0"}));
        QCOMPARE(w->probe.SecondsLeft(), 7500.0F);
        QCOMPARE(bar()->image(), before);
        QVERIFY(w->system.sent.isEmpty());
    }

    void expiryRestoresTheWindowResetsAndPlays_data() {
        QTest::addColumn<qint64>("tickMs");
        QTest::addColumn<bool>("intervalZeroed");
        QTest::addColumn<bool>("playing");
        // 299.6 s leaves 0.4 s, which is under a second, so the countdown expires; 300 s leaves 0,
        // and 307.25 s is past the end. In the zeroed row the tick at 200 s ends the run although
        // 100 s still remain.
        QTest::newRow("0.4 s left") << qint64(299'600) << false << false;
        QTest::newRow("on the end second") << qint64(300'000) << false << true;
        QTest::newRow("late tick") << qint64(307'250) << false << false;
        QTest::newRow("interval zeroed") << qint64(200'000) << true << false;
    }
    void expiryRestoresTheWindowResetsAndPlays() {
        QFETCH(qint64, tickMs);
        QFETCH(bool, intervalZeroed);
        QFETCH(bool, playing);
        start(5);
        // Command3 starts the alarm before the expiry, so the expiry has to stop and close it
        // before opening it again, as the expected list of sent commands shows.
        if (playing) w->click("Command3");
        w->tickAt(150'000);
        QCOMPARE(barPixels(), 46);
        if (intervalZeroed) w->probe.SecondsSet() = 0;
        w->form.showMinimized();
        QVERIFY(w->form.isMinimized());
        // Cleared so that only the commands sent by the expiry are compared.
        w->system.sent.clear();
        w->tickAt(tickMs);
        QVERIFY(!w->form.isMinimized());
        QCOMPARE(w->form.WindowState(), app::flagFalse);
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QCOMPARE(barPixels(), 0);
        QCOMPARE(w->slider()->Value(), 0);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "0", "0"}));
        QCOMPARE(w->probe.SecondsLeft(), 0.0F);
        QCOMPARE(w->probe.SecondsSet(), 0.0F);
        QStringList sent{kOpen, "play midi", "status midi length"};
        if (playing) sent = QStringList{"stop midi", "close midi"} + sent;
        QCOMPARE(w->system.sent, sent);
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
        QVERIFY(w->system.messages.isEmpty());
    }

    void expiryWritesTheLabelsOnlyThroughTheSlider() {
        chooseAlarm();
        w->probe.SecondsSet() = 60;
        w->probe.EndSecond() = 60;
        // The run is set up by hand with the slider left at 0, so the expiry's reset of the slider
        // to 0 changes nothing and the labels keep the last tick's "1".
        w->probe.TimerRunning() = app::flagTrue;  // the slider stays at 0
        w->tickAt(59'000);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "0", "1"}));
        w->tickAt(60'000);
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "0", "1"}));
        QCOMPARE(w->system.sent.first(), kOpen);
    }

    // The synthesizer is wanted from the tick after Start Timer until the alarm is stopped, and
    // not while the clock only shows the time.
    void synthesizerWantedWhileACountdownRunsOrTheAlarmPlays() {
        // A tick while no countdown runs must not make the synthesizer ready.
        w->tick();
        QVERIFY(!w->system.soundReady);
        start(1);
        w->tickAt(1000);
        QVERIFY(w->system.soundReady);
        w->tickAt(60000);  // expiry: the alarm plays
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QVERIFY(w->system.sent.contains(kOpen));
        QVERIFY(w->system.soundReady);
        // Command4 stops the alarm, and the next tick gives up the synthesizer; a run stopped with
        // Command2 also leaves it unwanted.
        w->click("Command4");
        w->tickAt(61000);
        QVERIFY(!w->system.soundReady);
        start(5);
        w->click("Command2");  // Stop Timer
        w->tickAt(2000);
        QVERIFY(!w->system.soundReady);
    }

    void stopTimerResetsAndLetsTheAlarmPlay() {
        start(30);
        w->click("Command3");
        w->tickAt(600'000);
        // 600 of 1800 s gone is 460 twips, which shows as 31 pixels.
        QCOMPARE(barPixels(), 31);  // 1380 * 600/1800 = 460 twips
        w->system.sent.clear();
        w->click("Command2");
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QCOMPARE(barPixels(), 0);
        QCOMPARE(w->countdownLabels(), QStringList({"0", "0", "0"}));
        QCOMPARE(w->slider()->Value(), 0);
        QCOMPARE(w->probe.SecondsLeft(), 0.0F);
        QCOMPARE(w->probe.SecondsSet(), 0.0F);
        // Stop Timer sends nothing, so the alarm that Command3 started keeps playing.
        QVERIFY(w->system.sent.isEmpty());
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
    }

    // Ticks fall where the timer aims them, just after each whole second of the wall clock, and up
    // to 10 ms later still (a busy machine's jitter). Whatever the boot clock's
    // phase against the wall clock on this boot, and wherever in a second Start Timer is pressed,
    // a twelve-hour countdown shows each second once, down to 1, and ends on the tick its
    // arithmetic gives. Read from the bare boot clock instead, the labels skip and repeat seconds
    // on a boot whose phase falls among the ticks.
    void countdownStepsWithTheFace_data() {
        QTest::addColumn<qint64>("bootPhaseNs");
        QTest::addColumn<int>("pressedAtMs");
        QTest::addColumn<qint64>("wallStepNs");  // the wall clock set between start-up and Start
        QTest::addColumn<bool>("lined");
        // Every boot phase is paired with presses at 0, 499 and 501 ms into a second, which lie on
        // both sides of the half second.
        const qint64 ms = 1'000'000;
        for (const qint64 phase :
             {qint64(0), 1 * ms, 5 * ms, 9 * ms + 999'999, 500 * ms, 999 * ms + 999'999})
            for (const int pressed : {0, 499, 501})
                QTest::addRow("boot phase %lld ns, pressed at %d ms", phase, pressed)
                    << phase << pressed << qint64(0) << true;
        QTest::newRow("wall clock set forward by 1.003 s") << 0LL << 250 << 1'003 * ms << true;
        QTest::newRow("wall clock set back by 2 ms") << 0LL << 250 << -2 * ms << true;
        QTest::newRow("wall clock set forward by 0.4 ms") << 0LL << 250 << 400'000LL << true;
        QTest::newRow("wall clock set back by 0.4 ms") << 0LL << 250 << -400'000LL << true;
        // These rows give the window no aligned clock, and are expected to show skipped or
        // repeated seconds.
        QTest::newRow("bare boot clock, phase 3 ms") << 3 * ms << 250 << 0LL << false;
        QTest::newRow("bare boot clock, phase 10 ms") << 10 * ms << 250 << 0LL << false;
    }
    void countdownStepsWithTheFace() {
        using namespace std::chrono;
        QFETCH(qint64, bootPhaseNs);
        QFETCH(int, pressedAtMs);
        QFETCH(qint64, wallStepNs);
        QFETCH(bool, lined);
        const nanoseconds second = 1s;
        // The wall clock starts at 1 797 000 000.3 s, and the boot clock is 10 000.3 s minus the
        // row's phase, so the phase moves the boot clock's whole seconds against those of the wall
        // clock.
        Clocks clocks{seconds(1'797'000'000) + 300ms,
                      seconds(1'796'990'000) + nanoseconds(bootPhaseNs)};
        // Both lambdas capture clocks by reference, so later calls to setWall and stepWall are
        // seen by the aligned clock.
        platform::SecondAlignedClock aligned([&clocks] { return clocks.boot(); },
                                             [&clocks] { return clocks.wall; });
        chooseAlarm();
        w->slider()->setValue(720);
        if (lined) w->system.alignedClock = &aligned;
        // The window's millisecond clock is kept on the boot clock, which is the wall clock less
        // bootBehind.
        const auto setWall = [&](nanoseconds wall) {
            clocks.wall = wall;
            w->system.clockMs = duration_cast<milliseconds>(clocks.boot()).count();
        };
        // The step also moves bootBehind, so the boot clock stays where it was while the wall
        // clock jumps.
        clocks.stepWall(nanoseconds(wallStepNs));
        // The wall clock rounded down to a whole second, plus 5 s: 1 797 000 000.3 s gives 1 797
        // 000 005 s.
        const nanoseconds pressedSecond = clocks.wall - clocks.wall % second + 5 * second;
        setWall(pressedSecond + milliseconds(pressedAtMs));
        w->click("Command1");
        const std::int64_t t0 = w->probe.timeGetTime();
        // The end second is t0 in seconds plus 43 200, rounded to the nearest whole second.
        QCOMPARE(w->probe.EndSecond(), std::int32_t(std::nearbyint(t0 / 1000.0 + 43'200)));

        // The offset past each whole second at which planTick aims its ticks: its wait from a
        // whole second, less one second.
        const nanoseconds aim =
            platform::planTick(
                system_clock::time_point(duration_cast<system_clock::duration>(pressedSecond)),
                1000ms)
                .wait -
            second;
        // Seeded from the row, so each row's jitter repeats from run to run.
        QRandomGenerator jitter(static_cast<quint32>(bootPhaseNs + pressedAtMs));
        int last = -1, irregular = 0, ticks = 0;
        // The cap of 43 300 ticks is above the 43 200 seconds of the countdown, so a run that
        // never expires still ends the loop.
        for (; w->probe.TimerRunning() == app::flagTrue && ticks < 43'300; ++ticks) {
            // From 0 up to and including 10 ms late, since the upper bound of bounded is
            // exclusive.
            const auto late = nanoseconds(jitter.bounded(10'000'001));
            // Tick n falls at the pressed second plus n + 1 seconds, plus aim, plus that tick's
            // lateness.
            setWall(pressedSecond + (ticks + 1) * second + aim + late);
            const std::int64_t t = w->probe.timeGetTime();
            // Expiry is predicted from the same time the window reads: less than one second left.
            const bool expires = w->probe.EndSecond() - t / 1000.0 < 1;
            // The countdown's half of the tick alone: twelve hours of clock faces would only
            // slow the test.
            w->form.Timer1form1_Timer();
            QCOMPARE(w->probe.TimerRunning() == app::flagFalse, expires);
            if (expires) break;
            const int shown = shownSeconds(w->countdownLabels());
            // Any step other than exactly one second down, whether a skip or a repeat, counts as
            // irregular.
            if (last >= 0 && shown != last - 1) ++irregular;
            last = shown;
        }
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QVERIFY(w->system.sent.contains(kOpen));
        if (!lined) {
            QVERIFY(irregular > 0);
            return;
        }
        QCOMPARE(irregular, 0);
        QCOMPARE(last, 1);
        // The alarm goes off on the tick inside the countdown's last second.
        QCOMPARE(ticks + 1, w->probe.EndSecond() - t0 / 1000 - 1);
    }
};

// A full QApplication is created, because the tests drive real widgets.
QTEST_MAIN(CountdownTest)
#include "tst_countdown.moc"
