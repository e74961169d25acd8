// One clock per session: the first start takes the name on the session bus and answers the
// org.freedesktop.Application calls of later starts as its window's user would; a later start
// hands its request over. Runs on a private session bus (with-dbus.sh), each start on a
// connection of its own in this one process.
#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "platform/desktop/session_instance.h"
#include "platform/desktop/window_activation.h"
#include "support/fake_system.h"
#include "support/form1_probe.h"
#include "support/warnings.h"

using app::Form1Probe;
using platform::SessionInstance;
using Claim = SessionInstance::Claim;
using Outcome = SessionInstance::HandOver::Outcome;
using Request = SessionInstance::Request;

namespace {

// A start of the program on a bus connection of its own, closed at its end.
struct Start {
    static inline int started = 0;
    QString connection = QStringLiteral("start-%1").arg(++started);
    SessionInstance instance{[name = connection] {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }};
    ~Start() { QDBusConnection::disconnectFromBus(connection); }
    QDBusConnection bus() const {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
    }
};

// The running clock: its window beside the alarms `names`, none chosen, with the tick left to the
// test, and its start, which answers with the window's procedures as the program does.
struct RunningClock {
    QTemporaryDir folder;
    FakeSystem system;
    app::Form1 form{system};
    Form1Probe probe{form};
    Start start;
    Claim claim;

    explicit RunningClock(const QStringList& names = {"second", "wake up"}) {
        for (const QString& name : names) {
            QFile file(folder.filePath(name + ".mid"));
            if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(name));
            file.write("MThd");
        }
        system.folder = folder.path();
        form.Load();
        probe.Timer1()->setEnabled(false);
        claim = start.instance.claim({[this] { platform::raiseAndActivate(form); },
                                      [this](int minutes, const QString& alarm) {
                                          return form.startCountdownFromDesktop(minutes, alarm);
                                      },
                                      [this] { form.Command4_Click(); }});
    }
    platform::HScrollBar* slider() { return probe.control<platform::HScrollBar>("HScroll1"); }
    platform::ListBox* list() { return probe.control<platform::ListBox>("List1"); }
    // What the window shows and holds that a request could change.
    QStringList state() {
        return {QString::number(slider()->Value()),
                QString::number(list()->ListIndex()),
                QString::number(probe.TimerRunning()),
                QString::number(probe.AlarmPlaying()),
                probe.AlarmFile(),
                system.sent.join('|'),
                system.messages.join('|')};
    }
};

// An ActivateAction call to the running clock, as any program on the bus may make it.
QDBusMessage activateAction(const QString& action, const QVariantList& parameter) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        SessionInstance::serviceName, SessionInstance::objectPath,
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
    call << action << QVariant(parameter) << QVariantMap();
    return call;
}

}  // namespace

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run through tests/with-dbus.sh");
    }
    // The clock of the test before has left the bus.
    void init() {
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            SessionInstance::serviceName));
    }

    void firstTakesTheNameSecondFindsIt() {
        RunningClock clock;
        QCOMPARE(clock.claim, Claim::First);
        Start second;
        QCOMPARE(second.instance.claim({}), Claim::Taken);
        // The second offers nothing: the name's owner is the first.
        QCOMPARE(
            QDBusConnection::sessionBus().interface()->serviceOwner(SessionInstance::serviceName),
            clock.start.bus().baseService());
    }

    void activateBringsTheWindowBack() {
        RunningClock clock;
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        clock.form.setWindowState(Qt::WindowMinimized);
        Start second;
        QCOMPARE(second.instance.claim({}), Claim::Taken);
        const auto handed = second.instance.handOver({});
        QCOMPARE(handed.outcome, Outcome::Done);
        QTRY_COMPARE(QApplication::activeWindow(), &clock.form);
        QVERIFY(!clock.form.isMinimized());
    }

    // A countdown handed over is the user's: the named alarm (or the chosen one, or the first),
    // the slider, Start Timer, and the window's own refusal as its box.
    void countdownIsHandedOver_data() {
        QTest::addColumn<QStringList>("alarms");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");  // chosen afterwards
        QTest::addColumn<QString>("box");
        const QStringList two{"second", "wake up"};
        QTest::newRow("named") << two << 1 << 25 << "second" << 0 << QString();
        QTest::newRow("the chosen one") << two << 1 << 25 << QString() << 1 << QString();
        QTest::newRow("none chosen: the first") << two << -1 << 5 << QString() << 0 << QString();
        QTest::newRow("12 h") << two << -1 << 720 << "wake up" << 1 << QString();
        QTest::newRow("no alarms: the window's box")
            << QStringList() << -1 << 25 << QString() << -1
            << "A minimum one MIDI file is required for the alarm list.";
    }
    void countdownIsHandedOver() {
        QFETCH(QStringList, alarms);
        QFETCH(int, chosen);
        QFETCH(int, minutes);
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(QString, box);
        RunningClock clock(alarms);
        QCOMPARE(clock.claim, Claim::First);
        if (chosen >= 0) clock.list()->setListIndex(std::int16_t(chosen));
        Start second;
        QCOMPARE(second.instance.claim({}), Claim::Taken);
        const auto handed = second.instance.handOver({Request::Kind::Countdown, minutes, name});
        QCOMPARE(handed.outcome, Outcome::Done);
        QCOMPARE(handed.message, QString());
        QTRY_COMPARE(clock.slider()->Value(), minutes);
        QCOMPARE(clock.list()->ListIndex(), std::int16_t(entry));
        QCOMPARE(clock.probe.SecondsSet(), float(minutes * 60));
        if (box.isEmpty()) {
            QCOMPARE(clock.probe.TimerRunning(), std::int16_t(-1));
            QCOMPARE(clock.probe.AlarmFile(), clock.folder.filePath(alarms.at(entry) + ".mid"));
            QCOMPARE(clock.system.messages, QStringList());
        } else {
            QCOMPARE(clock.probe.TimerRunning(), std::int16_t(0));
            QCOMPARE(clock.system.messages, QStringList{box});
        }
    }

    // The same interval again, while it runs: it starts anew, as the slider moved by the user.
    void sameCountdownAgainStartsAnew() {
        RunningClock clock;
        Start second;
        QCOMPARE(second.instance.claim({}), Claim::Taken);
        clock.system.clockMs = 0;
        QCOMPARE(second.instance.handOver({Request::Kind::Countdown, 25, {}}).outcome,
                 Outcome::Done);
        QTRY_COMPARE(clock.probe.TimerRunning(), std::int16_t(-1));
        QCOMPARE(clock.probe.EndSecond(), 25 * 60);
        clock.system.clockMs = 600'000;
        clock.form.Timer1form1_Timer();
        QCOMPARE(second.instance.handOver({Request::Kind::Countdown, 25, {}}).outcome,
                 Outcome::Done);
        QTRY_COMPARE(clock.probe.EndSecond(), 600 + 25 * 60);
    }

    void stopAlarmIsHandedOver() {
        RunningClock clock;
        clock.list()->setListIndex(1);
        clock.probe.Command3_Click();
        QCOMPARE(clock.probe.AlarmPlaying(), std::int16_t(-1));
        clock.system.sent.clear();
        Start second;
        QCOMPARE(second.instance.claim({}), Claim::Taken);
        QCOMPARE(second.instance.handOver({Request::Kind::StopAlarm, 0, {}}).outcome,
                 Outcome::Done);
        QTRY_COMPARE(clock.probe.AlarmPlaying(), std::int16_t(0));
        QCOMPARE(clock.system.sent, (QStringList{"stop midi", "close midi"}));
    }

    // Values the window can't take are refused with one line, and nothing changes: not the
    // countdown that runs, not the alarm chosen.
    void badValuesChangeNothing_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("0 min") << 0 << QString() << "a countdown is 1 to 720 minutes, not 0";
        QTest::newRow("721 min") << 721 << QString() << "a countdown is 1 to 720 minutes, not 721";
        QTest::newRow("-5 min") << -5 << "second"
                                << "a countdown is 1 to 720 minutes, not -5";
        QTest::newRow("unknown alarm") << 25 << "tone-z"
                                       << "no alarm \u201Ctone-z\u201D in the list";
        QTest::newRow("a name's part") << 25 << "wake"
                                       << "no alarm \u201Cwake\u201D in the list";
    }
    void badValuesChangeNothing() {
        QFETCH(int, minutes);
        QFETCH(QString, name);
        QFETCH(QString, message);
        RunningClock clock;
        clock.list()->setListIndex(1);
        clock.slider()->setValue(10);
        clock.probe.Command1_Click();
        const QStringList before = clock.state();
        Start second;
        QCOMPARE(second.instance.claim({}), Claim::Taken);
        const auto handed = second.instance.handOver({Request::Kind::Countdown, minutes, name});
        QCOMPARE(handed.outcome, Outcome::Refused);
        QCOMPARE(handed.message, message);
        QCoreApplication::sendPostedEvents();  // what the window would have been given to do
        QCOMPARE(clock.state(), before);
    }

    // Calls from any program on the bus: what is not one of the actions as they are offered is
    // refused as invalid arguments, and what is, in any of the bus's integer types, is taken.
    void callsAsTheBusCarriesThem_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantList>("parameter");
        QTest::addColumn<bool>("taken");
        QTest::newRow("int32") << "countdown" << QVariantList{25} << true;
        QTest::newRow("uint32 and a name") << "countdown" << QVariantList{25U, "second"} << true;
        QTest::newRow("int64") << "countdown" << QVariantList{qlonglong(25)} << true;
        QTest::newRow("byte") << "countdown" << QVariantList{QVariant::fromValue(uchar(25))}
                              << true;
        QTest::newRow("no minutes") << "countdown" << QVariantList() << false;
        QTest::newRow("minutes as text") << "countdown" << QVariantList{"25"} << false;
        QTest::newRow("minutes as a fraction") << "countdown" << QVariantList{25.5} << false;
        QTest::newRow("a number for a name") << "countdown" << QVariantList{25, 3} << false;
        QTest::newRow("too many") << "countdown" << QVariantList{25, "second", "x"} << false;
        QTest::newRow("far too many minutes")
            << "countdown" << QVariantList{qlonglong(1) << 40} << false;
        QTest::newRow("an unknown action") << "snooze" << QVariantList{5} << false;
    }
    void callsAsTheBusCarriesThem() {
        QFETCH(QString, action);
        QFETCH(QVariantList, parameter);
        QFETCH(bool, taken);
        RunningClock clock;
        const QStringList before = clock.state();
        Start caller;
        const QDBusMessage reply =
            caller.bus().call(activateAction(action, parameter), QDBus::BlockWithGui, 5000);
        if (taken) {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QTRY_COMPARE(clock.probe.TimerRunning(), std::int16_t(-1));
            QCOMPARE(clock.slider()->Value(), 25);
        } else {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
            QVERIFY(!reply.errorMessage().isEmpty());
            QCoreApplication::sendPostedEvents();
            QCOMPARE(clock.state(), before);
        }
    }

    // Without a bus to share, or with one whose daemon does not answer, each start is a clock of
    // its own, and says so once.
    void withoutABusEachIsItsOwn_data() {
        QTest::addColumn<bool>("hung");
        QTest::newRow("no session bus") << false;
        QTest::newRow("a bus daemon that does not answer") << true;
    }
    void withoutABusEachIsItsOwn() {
        QFETCH(bool, hung);
        const auto gate = std::make_shared<QSemaphore>();
        Warnings warnings;
        QElapsedTimer clock;
        clock.start();
        {
            SessionInstance first(hung ? SessionInstance::BusConnector([gate] {
                gate->acquire();
                return noBus();
            })
                                       : SessionInstance::BusConnector(&noBus));
            QCOMPARE(first.claim({}), Claim::Alone);
            QCOMPARE(Warnings::said,
                     QStringList{hung ? "the session bus does not answer: each start is a clock "
                                        "of its own"
                                      : "no session bus: each start is a clock of its own"});
            QCOMPARE(first.handOver({}).outcome, Outcome::NoAnswer);
        }
        QVERIFY2(clock.elapsed() < 5000, "the start waited for the bus");
        gate->release();
        QCOMPARE(Warnings::said.size(), 1);
    }
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
