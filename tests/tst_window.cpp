// The window: start-up, the tick's guard, shutdown, layout and look, and the clock face.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "support/fake_system.h"
#include "support/form1_probe.h"

using app::Form1Probe;

namespace {

// The columns of an image that hold ink, as [first, last]; {-1, -1} when it is blank.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Turns the event loop, as a waiting message box does, until a tick has drawn the next second.
bool faceMovesOn(FakeSystem& system, Form1Probe& probe) {
    const QImage before = probe.picture("Picture3")->image();
    system.now = system.now.addSecs(1);
    return QTest::qWaitFor([&] { return probe.picture("Picture3")->image() != before; }, 20000);
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpDrawsTheClockBeforeTheAlarmScan() {
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        QCOMPARE(system.calls.mid(0, 2),
                 QStringList({QStringLiteral("now"), QStringLiteral("folder")}));
        QVERIFY(inkPixels(probe.picture("Picture3")->image()) > 0);
        QVERIFY(inkPixels(probe.picture("Picture4")->image()) > 0);
        QVERIFY(probe.Timer1()->Enabled());
        QCOMPARE(probe.Timer1()->interval(), 1000);
        QCOMPARE(probe.Timer1()->timerType(), Qt::PreciseTimer);
        QVERIFY(form.isVisible());
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(::Form1, &form);
        QVERIFY(system.sent.isEmpty());
        QCOMPARE(system.ends, 0);
    }

    void loadWithTrapSetEndsBeforeAnythingElse() {
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Trap = 1;
        form.Load();
        QCOMPARE(system.ends, 1);
        QVERIFY(!form.isVisible());
        QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!probe.Timer1()->Enabled());
        QVERIFY(system.calls.isEmpty());
        QCOMPARE(probe.label("Label1")->Caption(), QStringLiteral("Label1"));
    }

    void tickWithTrapSetDrawsNothing() {
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        const QImage before = probe.picture("Picture3")->image();
        system.now = system.now.addSecs(3600 * 3);
        system.calls.clear();
        form.Trap = 1;
        probe.Timer1_Timer();
        QCOMPARE(system.ends, 1);
        QVERIFY(system.calls.isEmpty());
        QCOMPARE(probe.picture("Picture3")->image(), before);
    }

    void closingEndsTheProgram_data() {
        QTest::addColumn<bool>("alarmPlaying");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("no alarm") << false << QStringList();
        QTest::newRow("alarm playing")
            << true << QStringList({QStringLiteral("stop midi"), QStringLiteral("close midi")});
    }
    void closingEndsTheProgram() {
        QFETCH(bool, alarmPlaying);
        QFETCH(QStringList, sent);
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        probe.TimerRunning() = -1;  // a countdown that runs changes nothing
        probe.AlarmPlaying() = alarmPlaying ? -1 : 0;
        QVERIFY(form.close());
        QCOMPARE(system.sent, sent);
        QCOMPARE(form.Trap, 1);
        QVERIFY(!probe.Timer1()->Enabled());
        QVERIFY(!form.isVisible());
        QCOMPARE(system.ends, 1);
        QVERIFY(system.messages.isEmpty());
        QCOMPARE(::Form1, nullptr);
        QCOMPARE(probe.AlarmPlaying(), alarmPlaying ? -1 : 0);  // shutdown doesn't run Stop Alarm
    }

    void geometryComesFromTheFrames_data() {
        QTest::addColumn<float>("screenWidth");
        QTest::addColumn<float>("left");
        QTest::newRow("1024 pixels") << 15360.0F << 2375.0F;
        QTest::newRow("800 pixels") << 12000.0F << 695.0F;
        QTest::newRow("narrower than the window") << 9600.0F << -505.0F;
    }
    void geometryComesFromTheFrames() {
        QFETCH(float, screenWidth);
        QFETCH(float, left);
        FakeSystem system;
        system.screenWidth = screenWidth;
        app::Form1 form(system);
        form.Load();
        QCOMPARE(form.Width(), 10610.0F);
        QCOMPARE(form.Height(), 3495.0F);
        QCOMPARE(form.Top(), 2000.0F);
        QCOMPARE(form.Left(), left);
    }

    // On a screen of its own, wherever the primary screen stands among the others.
    void windowIsCentredOnThePrimaryScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        FakeSystem system;
        system.screenWidth = platform::toTwips(screen.width());
        app::Form1 form(system);
        form.Load();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect outer = form.frameGeometry();
        QCOMPARE(outer.top(), screen.top() + platform::toPixels(2000));
        QVERIFY2(std::abs(outer.center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("window %1..%2 on screen %3..%4")
                                .arg(outer.left())
                                .arg(outer.right())
                                .arg(screen.left())
                                .arg(screen.right())));
        QCOMPARE(form.Top(), 2000.0F);
    }

    // The start place is the program's; every later one is the user's.
    void movedWindowKeepsItsPlace_data() {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("maximised and restored") << Qt::WindowMaximized;
        QTest::newRow("full screen and back") << Qt::WindowFullScreen;
    }
    void movedWindowKeepsItsPlace() {
        QFETCH(Qt::WindowState, state);
        FakeSystem system;
        app::Form1 form(system);
        form.Load();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QSize size = form.frameGeometry().size();
        const QPoint moved = form.frameGeometry().topLeft() + QPoint(-100, 150);
        form.move(moved);
        QTRY_COMPARE(form.frameGeometry().topLeft(), moved);
        form.QWidget::setWindowState(state);
        QTRY_VERIFY(form.frameGeometry().size() != size);
        form.QWidget::setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(form.frameGeometry().size(), size);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QCOMPARE(form.frameGeometry().topLeft(), moved);
        QCOMPARE(form.frameGeometry().size(), size);
    }

    void controlsKeepTheirPlacesWhenTheWindowIsResized() {
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        auto places = [&] {
            QList<QRect> rects;
            for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                rects << w->geometry();
            return rects;
        };
        const QList<QRect> before = places();
        form.resize(form.width() + 200, form.height() + 100);
        QCOMPARE(places(), before);
        QCOMPARE(probe.picture("Picture1")->Width(), 1380.0F);
        QCOMPARE(probe.picture("Picture2")->Height(), 300.0F);
    }

    void controlCaptionsAndPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRectF>("twips");
        QTest::newRow("Frame1") << "Frame1"
                                << "-----SET TIMER-----" << QRectF(7200, 0, 1590, 3045);
        QTest::newRow("Frame2") << "Frame2"
                                << "-SELECT ALARM-" << QRectF(8880, 0, 1590, 3045);
        QTest::newRow("Frame3") << "Frame3"
                                << "" << QRectF(0, 0, 7230, 3045);
        QTest::newRow("Command1") << "Command1"
                                  << "Start Timer" << QRectF(120, 1560, 1380, 350);
        QTest::newRow("Command2") << "Command2"
                                  << "Stop Timer" << QRectF(120, 2100, 1380, 350);
        QTest::newRow("Command3") << "Command3"
                                  << "Play Alarm " << QRectF(120, 1560, 1380, 350);
        QTest::newRow("Command4") << "Command4"
                                  << "Stop  Alarm" << QRectF(120, 2100, 1380, 350);
        QTest::newRow("Label4") << "Label4"
                                << "Hour" << QRectF(120, 1200, 435, 225);
        QTest::newRow("Label5") << "Label5"
                                << "Min." << QRectF(645, 1200, 330, 225);
        QTest::newRow("Label6") << "Label6"
                                << "Sec." << QRectF(1125, 1200, 435, 225);
        QTest::newRow("HScroll1") << "HScroll1"
                                  << "" << QRectF(120, 320, 1380, 250);
        QTest::newRow("List1") << "List1"
                               << "" << QRectF(105, 210, 1380, 1230);
        QTest::newRow("Picture3") << "Picture3"
                                  << "" << QRectF(120, 240, 6975, 1695);
        QTest::newRow("Picture4") << "Picture4"
                                  << "" << QRectF(120, 2040, 6975, 855);
    }
    void controlCaptionsAndPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRectF, twips);
        FakeSystem system;
        app::Form1 form(system);
        form.Load();
        QWidget* control = form.findChild<QWidget*>(name);
        QVERIFY(control);
        if (auto* frame = qobject_cast<QGroupBox*>(control)) QCOMPARE(frame->title(), caption);
        if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
        if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
        const float tpp = platform::twipsPerPixel();
        QCOMPARE(control->geometry(), QRectF(twips.topLeft() / tpp, twips.size() / tpp).toRect());
        QCOMPARE(form.windowTitle(), QStringLiteral("Date - Time - Timer 4-18-2002 RZK"));
    }

    void numberLabelsReadZeroNavyOnWhite() {
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        for (const char* name : {"Label1", "Label2", "Label3"}) {
            const platform::Label* label = probe.label(name);
            QCOMPARE(label->Caption(), QStringLiteral("0"));
            QVERIFY(label->alignment() & Qt::AlignHCenter);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 150));
            QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 255));
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->font().pointSizeF(), 16.0);
        }
        auto* slider = probe.control<platform::HScrollBar>("HScroll1");
        QCOMPARE(slider->maximum(), 720);
        QCOMPARE(slider->pageStep(), 10);
        QCOMPARE(slider->Value(), 0);
    }

    void tabOrderRunsThroughTheControls() {
        FakeSystem system;
        app::Form1 form(system);
        form.Load();
        QStringList order;
        QWidget* w = form.findChild<QWidget*>("Command1");
        for (int i = 0; i < 10; ++i, w = w->nextInFocusChain()) {
            while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(&form))
                w = w->nextInFocusChain();
            order << w->objectName();
        }
        QCOMPARE(order, QStringList({"Command1", "Command2", "HScroll1", "List1", "Command3",
                                     "Command4", "Picture1", "Picture2", "Picture3", "Picture4"}));
    }

    void clockFaceIsCentredForEachText_data() {
        QTest::addColumn<QTime>("time");
        QTest::newRow("one digit hour") << QTime(9, 15, 5);
        QTest::newRow("two digit hour") << QTime(22, 15, 5);
    }
    void clockFaceIsCentredForEachText() {
        QFETCH(QTime, time);
        FakeSystem system;
        system.now.setTime(time);
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        for (const char* name : {"Picture3", "Picture4"}) {
            const platform::PictureBox* face = probe.picture(name);
            const auto [first, last] = inkColumns(face->image());
            QVERIFY(first > 0);
            const int leftMargin = first;
            const int rightMargin = face->image().width() - 1 - last;
            // Centred on the outer width, so the border's width shifts it a little.
            QVERIFY2(std::abs(leftMargin - rightMargin) <= 2 * face->frameWidth() + 4,
                     qPrintable(QStringLiteral("%1 %2").arg(leftMargin).arg(rightMargin)));
        }
    }

    void clockFaceIsRedrawnEachTick() {
        FakeSystem system;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        const QImage first = probe.picture("Picture3")->image();
        system.now = system.now.addSecs(1);
        probe.Timer1_Timer();
        QVERIFY(probe.picture("Picture3")->image() != first);
        system.now = system.now.addSecs(-1);
        probe.Timer1_Timer();
        QCOMPARE(probe.picture("Picture3")->image(), first);
    }

    // A refusal's box waits while an alarm plays: the face goes on and the finished piece is
    // followed by the next one.
    void ticksGoOnWhileARefusalWaits() {
        QTemporaryDir folder;
        for (const char* name : {"a.mid", "b.mid"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FakeSystem system;
        system.folder = folder.path();
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        probe.Timer1()->setInterval(50);
        probe.control<platform::ListBox>("List1")->setListIndex(0);
        probe.Command3_Click();
        const QString next = QStringLiteral("open sequencer!") + probe.AlarmPaths()[1] +
                             QStringLiteral(" alias midi");
        bool faceMoved = false;
        bool nextPlayed = false;
        system.whileBoxWaits = [&](const QString&) {
            faceMoved = faceMovesOn(system, probe);
            system.replies[QStringLiteral("status midi length")] = "100";
            system.replies[QStringLiteral("status midi position")] = "100";
            nextPlayed = QTest::qWaitFor([&] { return system.sent.contains(next); }, 20000);
        };
        QTest::mouseClick(probe.control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(system.messages, QStringList{"Set timer to desired interval."});
        QCOMPARE(system.boxOwners, QList<QWidget*>{&form});
        QVERIFY(faceMoved);
        QVERIFY(nextPlayed);
        QCOMPARE(probe.control<platform::ListBox>("List1")->ListIndex(), 1);
        QCOMPARE(probe.AlarmPlaying(), -1);
    }

    // A box shown from inside a tick (an expiry with nothing to play) doesn't hold the ticks
    // either, and a second expiry inside it opens its own box and returns.
    void ticksGoOnInsideABoxOfATick() {
        FakeSystem system;
        system.clockMs = 100'000;
        app::Form1 form(system);
        Form1Probe probe(form);
        form.Load();
        probe.Timer1()->setInterval(50);
        auto expireAtTheNextTick = [&] {
            probe.TimerRunning() = -1;
            probe.SecondsSet() = 60;
            probe.EndSecond() = 0;
        };
        QList<bool> facesMoved;
        system.whileBoxWaits = [&](const QString&) {
            facesMoved << faceMovesOn(system, probe);
            if (system.messages.size() == 1) {
                expireAtTheNextTick();
                QVERIFY(QTest::qWaitFor([&] { return system.messages.size() == 2; }, 20000));
                facesMoved << faceMovesOn(system, probe);
            }
        };
        expireAtTheNextTick();
        QVERIFY(QTest::qWaitFor([&] { return !system.messages.isEmpty(); }, 20000));
        const QString none = QStringLiteral("There are no MIDI files in the Application folder");
        QCOMPARE(system.messages, QStringList({none, none}));
        QCOMPARE(facesMoved, QList<bool>({true, true, true}));
        QCOMPARE(probe.TimerRunning(), 0);
        QCOMPARE(probe.AlarmPlaying(), 0);
        QCOMPARE(system.ends, 0);
        QVERIFY(faceMovesOn(system, probe));
    }

    // A clock that moves on between two readings would show the next day's date beside the last
    // second of the day before.
    void timeAndDateComeFromOneReading() {
        const QDateTime lastSecond(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
        FakeSystem steady;
        steady.now = lastSecond;
        app::Form1 still(steady);
        still.Load();
        FakeSystem moving;
        moving.now = lastSecond;
        moving.nowStepMs = 1;
        app::Form1 form(moving);
        Form1Probe probe(form);
        form.Load();
        QCOMPARE(moving.calls.count(QStringLiteral("now")), 1);
        QCOMPARE(probe.picture("Picture3")->image(),
                 Form1Probe(still).picture("Picture3")->image());
        QCOMPARE(probe.picture("Picture4")->image(),
                 Form1Probe(still).picture("Picture4")->image());
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
