// What the desktop tells the user: the notification sent at the countdown's expiry, naming the
// interval, its actions (Stop Alarm, Again, a plain click), its withdrawal, an expiry that plays
// the alarm all the same without a bus or a service, and the tooltips. Runs on a private session
// bus (with-dbus.sh) with a stand-in notification service.
#include <QApplication>
#include <QDBusArgument>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include "platform/threads/helper_thread.h"
#include "support/desktop_fake.h"
#include "support/form1_probe.h"
#include "support/notification_service.h"
#include "support/warnings.h"

using app::Form1Probe;

namespace {

QDBusConnection sessionBus() {
    return QDBusConnection::sessionBus();
}
// The window started beside two alarms, "second" and "wake up", with "wake up" chosen and the
// tick left to the test.
struct Window {
    QTemporaryDir folder;
    DesktopFake system;
    app::Form1 form{system};
    Form1Probe probe{form};

    explicit Window(platform::DesktopNotification::BusConnector connectBus = &sessionBus)
        : system(std::move(connectBus)) {
        for (const char* name : {"second.mid", "wake up.mid"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", name);
            file.write("MThd");
        }
        system.folder = folder.path();
        form.Load();
        probe.Timer1()->setEnabled(false);
        probe.control<platform::ListBox>("List1")->setListIndex(1);
    }
    QString open(const char* name) {
        return QStringLiteral("open sequencer!%1/%2 alias midi").arg(folder.path(), name);
    }
    // What the expiring tick sends: Play Alarm's strings, then the playback monitor's first.
    QStringList expirySent() {
        return {open("wake up.mid"), QStringLiteral("play midi"),
                QStringLiteral("status midi length")};
    }
    void click(const char* button) {
        QTest::mouseClick(probe.control<QPushButton>(button), Qt::LeftButton);
    }
    // A countdown of `minutes` from clock 0, then the tick at which it has run out.
    void expire(int minutes = 1) {
        probe.control<platform::HScrollBar>("HScroll1")->setValue(minutes);
        system.clockMs = 0;
        click("Command1");
        system.sent.clear();
        system.clockMs = minutes * 60'000;
        form.Timer1form1_Timer();
    }
};

}  // namespace

class NotificationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run through tests/with-dbus.sh");
    }

    void expirySendsOneNotification_data() {
        QTest::addColumn<bool>("noSoundOutput");
        QTest::addColumn<QString>("body");
        QTest::newRow("sounding") << false
                                  << QStringLiteral("The alarm \u201Cwake up\u201D is playing.");
        QTest::newRow("no sound output")
            << true
            << QStringLiteral(
                   "The alarm \u201Cwake up\u201D can't sound right now: there is no "
                   "sound output. It plays as soon as there is one.");
    }
    void expirySendsOneNotification() {
        QFETCH(bool, noSoundOutput);
        QFETCH(QString, body);
        NotificationService service;
        QVERIFY(service.registered());
        Window window;
        window.system.soundMissing = noSoundOutput;
        QPixmap icon(48, 48);
        icon.fill(Qt::red);
        window.form.setWindowIcon(icon);
        window.expire();
        // Without sound output the playback monitor asks the piece nothing.
        QCOMPARE(window.system.sent,
                 noSoundOutput ? window.expirySent().mid(0, 2) : window.expirySent());
        QTRY_COMPARE(service.notified.size(), 1);
        const NotificationService::Notified& notice = service.notified.first();
        QCOMPARE(notice.summary, QStringLiteral("1 min is up"));
        QCOMPARE(notice.body, body);
        QCOMPARE(notice.actions, (QStringList{"stop", "Stop Alarm", "again", "Again", "default",
                                              "Show the clock"}));
        QCOMPARE(notice.appName, QStringLiteral("deskclock"));
        QCOMPARE(notice.appIcon, QStringLiteral("deskclock"));
        QCOMPARE(notice.replacesId, 0U);
        QCOMPARE(notice.expireTimeout, 0);
        QCOMPARE(notice.hints.value("urgency").toInt(), 2);
        QCOMPARE(notice.hints.value("desktop-entry").toString(), QStringLiteral("deskclock"));
        // The icon's pixels: 48 by 48, 8-bit RGBA.
        const auto image = notice.hints.value("image-data").value<QDBusArgument>();
        QCOMPARE(image.currentSignature(), QStringLiteral("(iiibiiay)"));
        int width = 0, height = 0, rowStride = 0, bitsPerSample = 0, channels = 0;
        bool alpha = false;
        QByteArray pixels;
        image.beginStructure();
        image >> width >> height >> rowStride >> alpha >> bitsPerSample >> channels >> pixels;
        image.endStructure();
        QCOMPARE(QList<int>({width, height, bitsPerSample, channels}), QList<int>({48, 48, 8, 4}));
        QCOMPARE(pixels.size(), rowStride * height);
        QCOMPARE(pixels.left(4), QByteArray("\xff\0\0\xff", 4));
        // The ticks after it send nothing more.
        window.form.Timer1form1_Timer();
        QVERIFY(service.settle());
        QCOMPARE(service.notified.size(), 1);
        QVERIFY(service.closed.isEmpty());
    }

    // The body is plain text; a service that reads it as markup gets it escaped.
    void bodyIsPlainText_data() {
        QTest::addColumn<QString>("capability");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << QStringLiteral("body") << QStringLiteral("Rock & Roll <live>");
        QTest::newRow("markup") << QStringLiteral("body-markup")
                                << QStringLiteral("Rock &amp; Roll &lt;live&gt;");
    }
    void bodyIsPlainText() {
        QFETCH(QString, capability);
        QFETCH(QString, body);
        NotificationService service;
        service.capabilities = {QStringLiteral("actions"), capability};
        platform::DesktopNotification notification;
        notification.show({"Time is up", "Rock & Roll <live>", {{"stop", "Stop Alarm"}}, {}}, {});
        QTRY_COMPARE(service.notified.size(), 1);
        QCOMPARE(service.notified.first().body, body);
    }

    // Sound output that goes or comes back while the alarm plays shows in the notice, in place.
    void noticeFollowsTheSoundOutput() {
        NotificationService service;
        Window window;
        window.expire();
        QTRY_COMPARE(service.notified.size(), 1);
        window.system.soundMissing = true;
        QTRY_COMPARE(service.notified.size(), 2);
        QVERIFY2(service.notified.last().body.contains("no sound output"),
                 qPrintable(service.notified.last().body));
        QCOMPARE(service.notified.last().replacesId, 1U);
        window.system.soundMissing = false;
        QTRY_COMPARE(service.notified.size(), 3);
        QCOMPARE(service.notified.last().body,
                 QStringLiteral("The alarm \u201Cwake up\u201D is playing."));
        QVERIFY(service.closed.isEmpty());
    }

    // The summary names the countdown that ran out, as the slider's tooltip names an interval.
    void noticeNamesTheInterval_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("summary");
        QTest::newRow("1 min") << 1 << QStringLiteral("1 min is up");
        QTest::newRow("25 min") << 25 << QStringLiteral("25 min are up");
        QTest::newRow("60 min") << 60 << QStringLiteral("1 h is up");
        QTest::newRow("85 min") << 85 << QStringLiteral("1 h 25 min are up");
        QTest::newRow("720 min") << 720 << QStringLiteral("12 h are up");
    }
    void noticeNamesTheInterval() {
        QFETCH(int, minutes);
        QFETCH(QString, summary);
        NotificationService service;
        Window window;
        window.expire(minutes);
        QTRY_COMPARE(service.notified.size(), 1);
        QCOMPARE(service.notified.first().summary, summary);
    }

    // Only Stop Alarm and Again stop the alarm; Again then starts the countdown anew. A click on
    // the notice itself ("default") and a key the notice does not have leave the alarm playing.
    void actionsStopTheAlarm_data() {
        QTest::addColumn<QString>("actionKey");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<bool>("counts");  // a countdown runs afterwards
        QTest::newRow("Stop Alarm") << QStringLiteral("stop") << true << false;
        QTest::newRow("Again") << QStringLiteral("again") << true << true;
        QTest::newRow("the notice clicked") << QStringLiteral("default") << false << false;
        QTest::newRow("a key it does not have") << QStringLiteral("snooze") << false << false;
    }
    void actionsStopTheAlarm() {
        QFETCH(QString, actionKey);
        QFETCH(bool, stops);
        QFETCH(bool, counts);
        NotificationService service;
        Window window;
        window.expire();
        QTRY_COMPARE(service.notified.size(), 1);
        window.system.sent.clear();
        service.invoke(1, actionKey);
        if (stops) {
            QTRY_COMPARE(window.probe.AlarmPlaying(), std::int16_t(0));
            QCOMPARE(window.system.sent, (QStringList{"stop midi", "close midi"}));
            QTRY_COMPARE(service.closed, QList<uint>{1});
        } else {
            QVERIFY(service.settle());
            QCOMPARE(window.probe.AlarmPlaying(), std::int16_t(-1));
            QVERIFY(window.system.sent.isEmpty());
        }
        QCOMPARE(window.probe.TimerRunning(), counts ? std::int16_t(-1) : std::int16_t(0));
    }

    // Again is Stop Alarm, then the slider set to the countdown that ran out, the alarm it played
    // chosen, and Start Timer: whatever was chosen or played since, the next expiry plays the
    // same alarm after the same interval, and says so again.
    void againStartsTheSameCountdown_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("since");
        QTest::newRow("at once") << 25 << QString();
        QTest::newRow("another alarm chosen") << 85 << QStringLiteral("choose second");
        QTest::newRow("the next piece playing") << 1 << QStringLiteral("next piece");
    }
    void againStartsTheSameCountdown() {
        QFETCH(int, minutes);
        QFETCH(QString, since);
        NotificationService service;
        Window window;
        window.expire(minutes);
        QTRY_COMPARE(service.notified.size(), 1);
        auto* list = window.probe.control<platform::ListBox>("List1");
        if (since == QLatin1String("choose second")) {
            list->setListIndex(0);
        } else if (since == QLatin1String("next piece")) {
            window.system.replies[QStringLiteral("status midi length")] = "100";
            window.system.replies[QStringLiteral("status midi position")] = "100";
            window.form.Timer1form1_Timer();
            window.system.replies.clear();
            QCOMPARE(window.system.sent.last(), QStringLiteral("play midi"));
            QTRY_COMPARE(service.notified.size(), 2);
        }
        if (!since.isEmpty())
            QCOMPARE(window.probe.AlarmFile(), window.folder.filePath("second.mid"));
        const qsizetype notices = service.notified.size();
        window.system.sent.clear();
        service.invoke(1, QStringLiteral("again"));
        QTRY_COMPARE(window.probe.TimerRunning(), std::int16_t(-1));
        QCOMPARE(window.system.sent, (QStringList{"stop midi", "close midi"}));
        QCOMPARE(window.probe.control<platform::HScrollBar>("HScroll1")->Value(), minutes);
        QCOMPARE(window.probe.SecondsSet(), float(minutes * 60));
        QCOMPARE(list->ListIndex(), std::int16_t(1));
        QCOMPARE(window.probe.AlarmFile(), window.folder.filePath("wake up.mid"));
        QCOMPARE(window.system.messages, QStringList());
        QTRY_COMPARE(service.closed, QList<uint>{1});
        // The same countdown runs out in turn.
        window.system.sent.clear();
        window.system.clockMs += minutes * 60'000;
        window.form.Timer1form1_Timer();
        QCOMPARE(window.system.sent, window.expirySent());
        QTRY_COMPARE(service.notified.size(), notices + 1);
        QCOMPARE(service.notified.last().summary, service.notified.first().summary);
        QCOMPARE(service.notified.last().body, service.notified.first().body);
    }

    // A plain click on the notice brings the window back, from behind another window or from
    // its minimised state; the alarm goes on.
    void clickBringsTheWindowBack_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("behind another window") << false;
        QTest::newRow("minimised") << true;
    }
    void clickBringsTheWindowBack() {
        QFETCH(bool, minimised);
        NotificationService service;
        Window window;
        window.expire();
        QTRY_COMPARE(service.notified.size(), 1);
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        if (minimised) window.form.setWindowState(Qt::WindowMinimized);
        service.invoke(1, QStringLiteral("default"));
        QTRY_COMPARE(QApplication::activeWindow(), &window.form);
        QVERIFY(!window.form.isMinimized());
        QCOMPARE(window.probe.AlarmPlaying(), std::int16_t(-1));
        QVERIFY(service.closed.isEmpty());
    }

    void stopAlarmClosesTheNotification() {
        NotificationService service;
        Window window;
        window.expire();
        QTRY_COMPARE(service.notified.size(), 1);
        window.click("Command4");
        QTRY_COMPARE(service.closed, QList<uint>{1});
        // Stopped, it stays stopped: nothing comes back.
        window.click("Command4");
        QVERIFY(service.settle());
        QCOMPARE(service.notified.size(), 1);
        QCOMPARE(service.closed.size(), 1);
    }

    // The alarm goes on with the next piece, and so does the notice, naming it in place: never
    // closed and shown anew, also when pieces that can't be opened move on at every tick, and
    // also when the next piece begins before the service has answered the first notice. The
    // same piece again (Play Alarm) sends nothing.
    void nextPieceKeepsTheNotification_data() {
        QTest::addColumn<bool>("answerLate");
        QTest::newRow("answered at once") << false;
        QTest::newRow("answered after the next piece began") << true;
    }
    void nextPieceKeepsTheNotification() {
        QFETCH(bool, answerLate);
        NotificationService service;
        service.holdAnswers = answerLate;
        Window window;
        window.expire();
        QTRY_COMPARE(service.notified.size(), 1);
        window.system.replies[QStringLiteral("status midi length")] = "100";
        window.system.replies[QStringLiteral("status midi position")] = "100";
        window.form.Timer1form1_Timer();
        if (answerLate) {
            QVERIFY(service.settle());
            QCOMPARE(service.notified.size(), 1);  // nothing more until the service answers
            service.holdAnswers = false;
            service.answerHeld();
        }
        QTRY_COMPARE(service.notified.size(), 2);
        QCOMPARE(service.notified.last().replacesId, 1U);
        QCOMPARE(service.notified.last().body,
                 QStringLiteral("The alarm \u201Csecond\u201D is playing."));
        // Every piece refused from now on: each tick moves on, "wake up" and "second" in turn.
        // However many of these changes reach the service, each replaces the notice, and the
        // last names the piece that plays.
        window.system.replies.clear();
        window.system.refused = QStringList{"status midi length"};
        for (int tick = 0; tick < 3; ++tick) window.form.Timer1form1_Timer();
        QCOMPARE(window.system.sent.count("play midi"), 5);
        QTRY_COMPARE(service.notified.last().body,
                     QStringLiteral("The alarm \u201Cwake up\u201D is playing."));
        const qsizetype notices = service.notified.size();
        for (qsizetype notice = 1; notice < notices; ++notice)
            QCOMPARE(service.notified[notice].replacesId, 1U);
        window.click("Command3");
        QCOMPARE(window.system.sent.count("play midi"), 6);
        QVERIFY(service.settle());
        QCOMPARE(service.notified.size(), notices);
        QVERIFY(service.closed.isEmpty());
    }

    // A service that never answers holds nothing up and is not asked again meanwhile; the
    // notice it shows late is taken back.
    void hungServiceHoldsNothingUp() {
        NotificationService service;
        service.holdAnswers = true;
        Window window;
        window.expire();
        QTRY_COMPARE(service.notified.size(), 1);
        QElapsedTimer clock;
        clock.start();
        window.click("Command4");
        window.expire();
        QVERIFY2(clock.elapsed() < 5000, "the window waited for the notification service");
        window.click("Command4");
        QCOMPARE(window.probe.AlarmPlaying(), std::int16_t(0));
        QVERIFY(service.settle());
        QCOMPARE(service.notified.size(), 1);
        service.answerHeld();
        QTRY_COMPARE(service.closed, QList<uint>{1});
        QVERIFY(service.settle());
        QCOMPARE(service.notified.size(), 1);
    }

    // A bus daemon that hangs while the program connects holds nothing up either: the window
    // goes on, and what was taken back before the bus came is never shown.
    void hungBusHoldsNothingUp() {
        QSemaphore busAnswers;
        struct Release {
            QSemaphore& gate;
            ~Release() { gate.release(); }  // before the window waits for its connection
        };
        Window window([&busAnswers] {
            busAnswers.acquire();
            return sessionBus();
        });
        Release release{busAnswers};
        NotificationService service;
        QElapsedTimer clock;
        clock.start();
        window.expire();
        window.click("Command4");
        QVERIFY2(clock.elapsed() < 5000, "the window waited for the bus");
        QCOMPARE(window.system.sent.mid(3), (QStringList{"stop midi", "close midi"}));
        busAnswers.release();
        // Connected, the program asks what the service can do; once it has the answer, it would
        // show what it wants shown.
        QTRY_COMPARE(service.calls, QStringList{"GetCapabilities"});
        QVERIFY(service.settle());
        QVERIFY(service.notified.isEmpty());
    }

    // A bus daemon that hangs while the first notice connects: the window's end waits for it
    // half a second at most, and the connection that comes after reaches nobody.
    void hungBusHoldsUpNoEnd() {
        const auto bus = std::make_shared<QSemaphore>();
        const auto connected = std::make_shared<std::atomic<bool>>(false);
        auto window = std::make_unique<Window>([bus, connected] {
            bus->acquire();
            *connected = true;
            return sessionBus();
        });
        NotificationService service;
        window->expire();
        const int left = platform::HelperThread::leftBehind();
        QElapsedTimer clock;
        clock.start();
        window.reset();
        qInfo("the window ended %lld ms after it was closed, its bus connection hanging",
              clock.elapsed());
        QVERIFY2(clock.elapsed() < 1000, "the end waited for the bus");
        QCOMPARE(platform::HelperThread::leftBehind(), left + 1);
        bus->release();
        QTRY_VERIFY(connected->load());
        QVERIFY(service.settle());
        QCOMPARE(service.calls, QStringList());
    }

    // Without a service or a bus, expiry still plays the alarm and ends the countdown, Stop Alarm
    // still stops it, and that there is no notification is said once.
    void expiryWithoutServicePlaysAndWarnsOnce_data() {
        QTest::addColumn<bool>("bus");
        QTest::newRow("no notification service") << true;
        QTest::newRow("no session bus") << false;
    }
    void expiryWithoutServicePlaysAndWarnsOnce() {
        QFETCH(bool, bus);
        Warnings warnings;
        Window window(bus ? &sessionBus : &noBus);
        for (int round = 0; round < 2; ++round) {
            window.expire();
            QCOMPARE(window.system.sent, window.expirySent());
            QCOMPARE(window.probe.AlarmPlaying(), std::int16_t(-1));
            QCOMPARE(window.probe.TimerRunning(), std::int16_t(0));
            QTRY_COMPARE(Warnings::said.size(), 1);
            window.system.sent.clear();
            window.click("Command4");
            QCOMPARE(window.system.sent, (QStringList{"stop midi", "close midi"}));
        }
        // The bus daemon answers a call to a missing service at once: its answer to a Ping on the
        // program's connection comes after those. Without a bus nothing is on its way.
        if (bus)
            QVERIFY(answeredOn(
                sessionBus(),
                QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
        QCOMPARE(Warnings::said.size(), 1);
        QVERIFY2(Warnings::said.first().startsWith("no desktop notification"),
                 qPrintable(Warnings::said.first()));
    }

    void sliderTooltipNamesTheInterval_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("interval");
        QTest::newRow("not set") << 0 << QStringLiteral("Drag to set the countdown, up to 12 h");
        QTest::newRow("25 min") << 25 << QStringLiteral("25 min");
        QTest::newRow("85 min") << 85 << QStringLiteral("1 h 25 min");
        QTest::newRow("120 min") << 120 << QStringLiteral("2 h");
        QTest::newRow("720 min") << 720 << QStringLiteral("12 h");
    }
    void sliderTooltipNamesTheInterval() {
        QFETCH(int, minutes);
        QFETCH(QString, interval);
        Window window;
        auto* slider = window.probe.control<platform::HScrollBar>("HScroll1");
        slider->setValue(minutes);
        QCOMPARE(slider->toolTip(), interval + "\nMoving it stops a running countdown");
        // Back at 0 when the countdown runs out.
        window.expire();
        QCOMPARE(slider->toolTip(),
                 "Drag to set the countdown, up to 12 h\nMoving it stops a running countdown");
    }

    void barTooltipsSayWhatTheyShow() {
        Window window;
        QCOMPARE(window.probe.picture("Picture1")->toolTip(),
                 QStringLiteral("Red: how much of the countdown has gone"));
        QCOMPARE(window.probe.picture("Picture2")->toolTip(),
                 QStringLiteral("Blue: how far the alarm has played"));
    }
};

QTEST_MAIN(NotificationTest)
#include "tst_notification.moc"
