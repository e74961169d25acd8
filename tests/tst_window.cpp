// The window: start-up, the tick's guard, shutdown, layout and look, and the clock face.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "platform/controls/accessible_controls.h"
#include "platform/time/clock_text.h"
#include "support/test_window.h"

namespace {

// The columns of an image that hold ink, as [first, last]; {-1, -1} when it is blank.
std::pair<int, int> inkColumns(const QImage& image) {
    // first stays -1 until a column with any pixel other than pure white is found, while last is
    // overwritten at every such column, so after the scan it holds the rightmost inked column;
    // anti-aliased grey edges count as ink.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                if (first < 0) first = x;
                last = x;
                // The break leaves only the y loop: one inked pixel is enough to mark the column,
                // and the outer loop goes on to the next x.
                break;
            }
    // For a 10-pixel-wide image inked only in columns 3 to 6 the result is {3, 6}; a blank image
    // keeps {-1, -1}.
    return {first, last};
}

// Turns the event loop, as a waiting message box does, until a tick has drawn the next second.
bool faceMovesOn(TestWindow& w) {
    // The face is copied before the clock moves, so any later redraw shows up as a difference.
    const QImage before = w.picture("Picture3")->image();
    // Moving system.now draws nothing by itself: only a tick run by the event loop can change the
    // image.
    w.system.now = w.system.now.addSecs(1);
    // qWaitFor processes events until the lambda returns true or 20000 ms pass, and returns false
    // on timeout; true means a tick ran while the caller was itself inside a callback such as a
    // waiting box.
    return QTest::qWaitFor([&] { return w.picture("Picture3")->image() != before; }, 20000);
}

// What a screen reader is given for a control of the window.
QAccessibleInterface* reader(const QWidget& form, const char* name) {
    // findChild searches every descendant by object name; a missing control gives nullptr instead
    // of a query for a null widget.
    auto* control = form.findChild<QWidget*>(QLatin1String(name));
    return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
}
QString readText(QAccessibleInterface* reader) {
    // A control without a text interface reads as "-", so a comparison fails with a visible value
    // instead of a null dereference; text(0, -1) asks for the whole text.
    return reader->textInterface() ? reader->textInterface()->text(0, -1) : QStringLiteral("-");
}

}  // namespace

// Each test function loads its own window through w. Some tests set fields of system or form
// before load, so construction and loading are kept apart.
class WindowTest : public QObject {
    Q_OBJECT

    std::optional<TestWindow> w;  // fresh for each test function, loaded by the test

private slots:
    // A new TestWindow is built before every test function, so Trap, recorded calls and ::Form1
    // never carry over from the test before.
    void init() { w.emplace(); }
    // Destroying the window after each test keeps two loaded windows from overlapping, apart from
    // one built on purpose inside a test.
    void cleanup() { w.reset(); }

    // Only the first two recorded calls are checked: the clock is read before the folder is asked
    // for. Both faces already carry ink when load returns.
    void startUpDrawsTheClockBeforeTheAlarmScan() {
        w->load();
        QCOMPARE(w->system.calls.mid(0, 2),
                 QStringList({QStringLiteral("now"), QStringLiteral("folder")}));
        QVERIFY(inkPixels(w->picture("Picture3")->image()) > 0);
        QVERIFY(inkPixels(w->picture("Picture4")->image()) > 0);
        QVERIFY(w->probe.Timer1()->Enabled());
        // The tick runs on a one-second precise timer.
        QCOMPARE(w->probe.Timer1()->interval(), 1000);
        QCOMPARE(w->probe.Timer1()->timerType(), Qt::PreciseTimer);
        QVERIFY(w->form.isVisible());
        QVERIFY(w->form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(::Form1, &w->form);
        // A normal start sends nothing and doesn't end the program.
        QVERIFY(w->system.sent.isEmpty());
        QCOMPARE(w->system.ends, 0);
    }

    void loadWithTrapSetEndsBeforeAnythingElse() {
        // With Trap already 1, load calls end once and returns before it shows the window, sets
        // stay-on-top, enables the timer or makes any system call. Label1 keeps its own name as
        // its caption instead of "0".
        w->form.Trap = 1;
        w->load();
        QCOMPARE(w->system.ends, 1);
        QVERIFY(!w->form.isVisible());
        QVERIFY(!(w->form.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!w->probe.Timer1()->Enabled());
        QVERIFY(w->system.calls.isEmpty());
        QCOMPARE(w->label("Label1")->Caption(), QStringLiteral("Label1"));
    }

    void tickWithTrapSetDrawsNothing() {
        w->load();
        const QImage before = w->picture("Picture3")->image();
        // Three hours forward is a change the face would show, so an unchanged image proves the
        // trapped tick drew nothing.
        w->system.now = w->system.now.addSecs(3600 * 3);
        // Clearing calls makes any call made by the trapped tick show up.
        w->system.calls.clear();
        w->form.Trap = 1;
        w->tick();
        QCOMPARE(w->system.ends, 1);
        QVERIFY(w->system.calls.isEmpty());
        QCOMPARE(w->picture("Picture3")->image(), before);
    }

    // With no alarm nothing is sent. With one playing, the MIDI device is stopped and then closed,
    // in that order.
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
        w->load();
        const std::int16_t playing = alarmPlaying ? app::flagTrue : app::flagFalse;
        // The countdown is marked running to show that it doesn't change what closing sends.
        w->probe.TimerRunning() = app::flagTrue;  // a countdown that runs changes nothing
        w->probe.AlarmPlaying() = playing;
        // close must be accepted. Afterwards Trap is 1, the timer is off, end has run once, no box
        // was shown and ::Form1 is cleared.
        QVERIFY(w->form.close());
        QCOMPARE(w->system.sent, sent);
        QCOMPARE(w->form.Trap, 1);
        QVERIFY(!w->probe.Timer1()->Enabled());
        QVERIFY(!w->form.isVisible());
        QCOMPARE(w->system.ends, 1);
        QVERIFY(w->system.messages.isEmpty());
        QCOMPARE(::Form1, nullptr);
        // AlarmPlaying keeps its value, so the stop and close commands are sent directly and not
        // through the Stop Alarm handler.
        QCOMPARE(w->probe.AlarmPlaying(), playing);  // shutdown doesn't run Stop Alarm
    }

    void geometryComesFromTheFrames_data() {
        QTest::addColumn<float>("screenWidth");
        QTest::addColumn<float>("left");
        // Widths in twips. Left is (screen width - 10610) / 2: (15360 - 10610) / 2 = 2375 and
        // (12000 - 10610) / 2 = 695.
        QTest::newRow("1024 pixels") << 15360.0F << 2375.0F;
        QTest::newRow("800 pixels") << 12000.0F << 695.0F;
        // (9600 - 10610) / 2 = -505: a screen narrower than the window gives a negative left,
        // which stays unclamped.
        QTest::newRow("narrower than the window") << 9600.0F << -505.0F;
    }
    void geometryComesFromTheFrames() {
        QFETCH(float, screenWidth);
        QFETCH(float, left);
        w->system.screenWidth = screenWidth;
        w->load();
        QCOMPARE(w->form.Width(), 10610.0F);
        QCOMPARE(w->form.Height(), 3495.0F);
        // Top is 2000 twips whatever the screen width.
        QCOMPARE(w->form.Top(), 2000.0F);
        QCOMPARE(w->form.Left(), left);
    }

    // On a screen of its own, wherever the primary screen stands among the others.
    void windowIsCentredOnThePrimaryScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The screen width the program sees is the real primary screen's width in twips, so its
        // centring can be checked against the real placement, within one pixel for rounding.
        w->system.screenWidth = platform::toTwips(screen.width());
        w->load();
        QVERIFY(QTest::qWaitForWindowExposed(&w->form));
        const QRect outer = w->form.frameGeometry();
        // Top is measured from the screen's own top edge, so a primary screen that isn't at y = 0
        // still passes.
        QCOMPARE(outer.top(), screen.top() + platform::toPixels(2000));
        QVERIFY2(std::abs(outer.center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("window %1..%2 on screen %3..%4")
                                .arg(outer.left())
                                .arg(outer.right())
                                .arg(screen.left())
                                .arg(screen.right())));
        // Top still reports 2000 twips after the window system has placed the window.
        QCOMPARE(w->form.Top(), 2000.0F);
    }

    // The start place is the program's; every later one is the user's.
    void movedWindowKeepsItsPlace_data() {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("maximised and restored") << Qt::WindowMaximized;
        QTest::newRow("full screen and back") << Qt::WindowFullScreen;
    }
    // After the user moves the window, maximising or going full screen and coming back must return
    // it to the moved place, not to the program's start place.
    void movedWindowKeepsItsPlace() {
        QFETCH(Qt::WindowState, state);
        w->load();
        QVERIFY(QTest::qWaitForWindowExposed(&w->form));
        const QSize size = w->form.frameGeometry().size();
        const QPoint moved = w->form.frameGeometry().topLeft() + QPoint(-100, 150);
        w->form.move(moved);
        QTRY_COMPARE(w->form.frameGeometry().topLeft(), moved);
        // The state is set through QWidget explicitly, so any setWindowState of the form's own
        // class is skipped.
        w->form.QWidget::setWindowState(state);
        // The QTRY_ checks retry while processing events, since the window system applies state
        // and geometry changes later.
        QTRY_VERIFY(w->form.frameGeometry().size() != size);
        w->form.QWidget::setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(w->form.frameGeometry().size(), size);
        // A few more turns of the event loop let a late geometry event from the restore arrive
        // before the final check.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QCOMPARE(w->form.frameGeometry().topLeft(), moved);
        QCOMPARE(w->form.frameGeometry().size(), size);
    }

    void controlsKeepTheirPlacesWhenTheWindowIsResized() {
        w->load();
        // Only direct children are collected: controls inside a frame move only if their frame
        // does.
        auto places = [&] {
            QList<QRect> rects;
            for (QWidget* child : w->form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                rects << child->geometry();
            return rects;
        };
        const QList<QRect> before = places();
        // Growing the window by 200 by 100 pixels must not move or stretch any direct child.
        w->form.resize(w->form.width() + 200, w->form.height() + 100);
        QCOMPARE(places(), before);
        // The bars keep their twip sizes: Picture1 is 1380 wide, Picture2 300 high.
        QCOMPARE(w->picture("Picture1")->Width(), 1380.0F);
        QCOMPARE(w->picture("Picture2")->Height(), 300.0F);
    }

    // Rects are twips as (left, top, width, height). Command1 and Command3 share a rect because
    // they sit in different frames, as do Command2 and Command4. Captions are exact, with the
    // trailing space of "Play Alarm " and the double space of "Stop  Alarm".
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
        w->load();
        QWidget* control = w->form.findChild<QWidget*>(name);
        QVERIFY(control);
        // Only the caption kinds that apply are checked: a frame's title, a button's text or a
        // label's text. The scroll bar, list and pictures are checked only for their place.
        if (auto* frame = qobject_cast<QGroupBox*>(control)) QCOMPARE(frame->title(), caption);
        if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
        if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
        const float tpp = platform::twipsPerPixel();
        // Corner and size are both divided by twips per pixel and then rounded by toRect; at 15
        // twips per pixel Command1's (120, 1560, 1380, 350) becomes (8, 104, 92, 23).
        QCOMPARE(control->geometry(), QRectF(twips.topLeft() / tpp, twips.size() / tpp).toRect());
        QCOMPARE(w->form.windowTitle(), QStringLiteral("Date - Time - Timer 4-18-2002 RZK"));
    }

    void numberLabelsReadZeroNavyOnWhite() {
        w->load();
        // The three countdown digits start at "0", centred, navy on a filled white background, at
        // 16 points.
        for (const char* name : {"Label1", "Label2", "Label3"}) {
            const platform::Label* label = w->label(name);
            QCOMPARE(label->Caption(), QStringLiteral("0"));
            QVERIFY(label->alignment() & Qt::AlignHCenter);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 150));
            QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 255));
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->font().pointSizeF(), 16.0);
        }
        const platform::HScrollBar* slider = w->slider();
        // One slider step is a minute: 720 steps cover 12 hours, and the value 125 used below
        // reads "2 h 5 min" and sets 7500 s.
        QCOMPARE(slider->maximum(), 720);
        QCOMPARE(slider->pageStep(), 10);
        QCOMPARE(slider->Value(), 0);
    }

    void tabOrderRunsThroughTheControls() {
        w->load();
        QStringList order;
        QWidget* widget = w->form.findChild<QWidget*>("Command1");
        // Walks the focus chain from Command1 and records ten stops. The while loop skips widgets
        // that take no focus or are hidden, such as labels and frames, and the for step moves past
        // each recorded one.
        for (int i = 0; i < 10; ++i, widget = widget->nextInFocusChain()) {
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&w->form))
                widget = widget->nextInFocusChain();
            order << widget->objectName();
        }
        QCOMPARE(order, QStringList({"Command1", "Command2", "HScroll1", "List1", "Command3",
                                     "Command4", "Picture1", "Picture2", "Picture3", "Picture4"}));
    }

    void clockFaceIsCentredForEachText_data() {
        QTest::addColumn<QTime>("time");
        // A one-digit hour gives a narrower text than a two-digit one, so both widths must come
        // out centred.
        QTest::newRow("one digit hour") << QTime(9, 15, 5);
        QTest::newRow("two digit hour") << QTime(22, 15, 5);
    }
    void clockFaceIsCentredForEachText() {
        QFETCH(QTime, time);
        w->system.now.setTime(time);
        w->load();
        for (const char* name : {"Picture3", "Picture4"}) {
            const platform::PictureBox* face = w->picture(name);
            const auto [first, last] = inkColumns(face->image());
            // first > 0 requires a blank left margin: a blank image or ink from column 0 fails.
            QVERIFY(first > 0);
            const int leftMargin = first;
            // Blank columns after the last inked one: width 100 and last 89 give 10.
            const int rightMargin = face->image().width() - 1 - last;
            // Centred on the outer width, so the border's width shifts it a little.
            QVERIFY2(std::abs(leftMargin - rightMargin) <= 2 * face->frameWidth() + 4,
                     qPrintable(QStringLiteral("%1 %2").arg(leftMargin).arg(rightMargin)));
        }
    }

    // The face depends only on the clock: a second forward changes the image, a second back
    // restores it exactly, so each tick redraws the whole face from the current time.
    void clockFaceIsRedrawnEachTick() {
        w->load();
        const QImage first = w->picture("Picture3")->image();
        w->system.now = w->system.now.addSecs(1);
        w->tick();
        QVERIFY(w->picture("Picture3")->image() != first);
        w->system.now = w->system.now.addSecs(-1);
        w->tick();
        QCOMPARE(w->picture("Picture3")->image(), first);
    }

    // A refusal's box waits while an alarm plays: the face goes on and the finished piece is
    // followed by the next one.
    void ticksGoOnWhileARefusalWaits() {
        // Two empty .mid files give a list of two alarms. Their contents don't matter, because the
        // test's system answers the MIDI commands.
        QTemporaryDir folder;
        for (const char* name : {"a.mid", "b.mid"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        w->system.folder = folder.path();
        w->load();
        // 50 ms ticks keep the waits below short.
        w->probe.Timer1()->setInterval(50);
        w->list()->setListIndex(0);
        // The first file, list index 0, starts playing before the refusal.
        w->click("Command3");
        // The command that opens the second file; its appearance in sent shows the next piece
        // started.
        const QString next = QStringLiteral("open sequencer!") + w->probe.AlarmPaths()[1] +
                             QStringLiteral(" alias midi");
        bool faceMoved = false;
        bool nextPlayed = false;
        // whileBoxWaits runs while the message box is open, so everything in it happens with the
        // box still waiting.
        w->system.whileBoxWaits = [&](const QString&) {
            faceMoved = faceMovesOn(*w);
            // A length equal to the position makes the playing piece look finished, so a later
            // tick moves on to the next file.
            w->system.replies[QStringLiteral("status midi length")] = "100";
            w->system.replies[QStringLiteral("status midi position")] = "100";
            nextPlayed = QTest::qWaitFor([&] { return w->system.sent.contains(next); }, 20000);
        };
        // Start Timer with the slider at 0 is refused with a box owned by the form.
        w->click("Command1");
        QCOMPARE(w->system.messages, QStringList{"Set timer to desired interval."});
        QCOMPARE(w->system.boxOwners, QList<QWidget*>{&w->form});
        QVERIFY(faceMoved);
        QVERIFY(nextPlayed);
        // The list has moved to the second entry and an alarm is still playing.
        QCOMPARE(w->list()->ListIndex(), 1);
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
    }

    // A box shown from inside a tick (an expiry with nothing to play) doesn't hold the ticks
    // either, and a second expiry inside it opens its own box and returns.
    void ticksGoOnInsideABoxOfATick() {
        // The millisecond clock starts at 100000, and the lambda marks a running countdown of 60
        // seconds with end second 0, which the test expects the next tick to treat as run out.
        w->system.clockMs = 100'000;
        w->load();
        w->probe.Timer1()->setInterval(50);
        auto expireAtTheNextTick = [&] {
            w->probe.TimerRunning() = app::flagTrue;
            w->probe.SecondsSet() = 60;
            w->probe.EndSecond() = 0;
        };
        QList<bool> facesMoved;
        w->system.whileBoxWaits = [&](const QString&) {
            facesMoved << faceMovesOn(*w);
            // A second expiry is set off only inside the first box. Inside the second box messages
            // has two entries, so it checks the face once and returns, which lets both boxes
            // close.
            if (w->system.messages.size() == 1) {
                expireAtTheNextTick();
                QVERIFY(QTest::qWaitFor([&] { return w->system.messages.size() == 2; }, 20000));
                facesMoved << faceMovesOn(*w);
            }
        };
        expireAtTheNextTick();
        QVERIFY(QTest::qWaitFor([&] { return !w->system.messages.isEmpty(); }, 20000));
        const QString none = QStringLiteral("There are no MIDI files in the Application folder");
        QCOMPARE(w->system.messages, QStringList({none, none}));
        // Three checks: one in each box, plus one after the second box returned inside the first.
        QCOMPARE(facesMoved, QList<bool>({true, true, true}));
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        QCOMPARE(w->probe.AlarmPlaying(), app::flagFalse);
        QCOMPARE(w->system.ends, 0);
        // After both boxes have closed, ticks still redraw the face.
        QVERIFY(faceMovesOn(*w));
    }

    // A screen reader reads what the window shows: each number beside what it counts, the
    // faces' time and date as drawn, the bars in per cent, the slider's value in words, and the
    // window as a frame named by its title.
    void screenReadersReadWhatTheWindowShows() {
        w->system.now = QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5));
        // Ticks come from the test, not the timer, so tickAt can run one at a chosen clock
        // millisecond.
        w->load(Ticks::fromTest);
        w->probe.AlarmPaths() = {QStringLiteral("/alarm.mid")};
        w->probe.AlarmCount() = 1;
        w->probe.AlarmFile() = QStringLiteral("/alarm.mid");
        // 125 minutes make a 7500 s countdown, started with the clock at 0.
        w->slider()->setValue(125);
        w->system.clockMs = 0;
        w->click("Command1");
        w->tickAt(3'750'000);  // half of 7500 s gone: 1 h 2 min 30 s left

        const QWidget& form = w->form;
        // Each digit label gives its unit as its accessible name and the shown number as its text.
        const std::tuple<const char*, const char*, const char*> numbers[] = {
            {"Label1", "Hours", "1"}, {"Label2", "Minutes", "2"}, {"Label3", "Seconds", "30"}};
        for (const auto& [name, spoken, shown] : numbers) {
            QAccessibleInterface* number = reader(form, name);
            QCOMPARE(number->text(QAccessible::Name), QLatin1String(spoken));
            QCOMPARE(readText(number), QLatin1String(shown));
        }
        QCOMPARE(readText(reader(form, "Label4")), QStringLiteral("Hour"));
        QCOMPARE(readText(reader(form, "Picture3")),
                 platform::formatClockTime(w->system.now.time()));
        QCOMPARE(readText(reader(form, "Picture4")),
                 platform::formatClockDate(w->system.now.date()));
        // Picture1 reads 50 per cent, as half the countdown is gone; Picture2 reads 0; both are
        // out of 100.
        const std::pair<const char*, int> bars[] = {{"Picture1", 50}, {"Picture2", 0}};
        for (const auto& [name, percent] : bars) {
            QAccessibleInterface* bar = reader(form, name);
            QCOMPARE(bar->role(), QAccessible::ProgressBar);
            QCOMPARE(bar->valueInterface()->currentValue().toInt(), percent);
            QCOMPARE(bar->valueInterface()->maximumValue().toInt(), 100);
        }
        QAccessibleInterface* slider = reader(form, "HScroll1");
        QCOMPARE(slider->role(), QAccessible::Slider);
        QCOMPARE(slider->valueInterface()->currentValue().toInt(), 125);
        // 125 minutes read as "2 h 5 min" both as text and as the accessible value.
        QCOMPARE(readText(slider), QStringLiteral("2 h 5 min"));
        QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("2 h 5 min"));
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&w->form);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), w->form.windowTitle());
    }

    // The accessibility bus hears of a change at most once a second for each control; what comes
    // sooner waits for the rest of the second. (Qt passes events on only with a reader on the bus:
    // desktop_screen_reader.sh counts them there.)
    void changesAreToldAtMostOnceASecond_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<qint64>("sinceLastMs");
        QTest::addColumn<qint64>("delayMs");
        // -1 as delay means nothing is told; -1 as time since the last change means none was told
        // yet. Otherwise the delay is 1000 minus the time passed, not below 0: 998 gives 2, 0
        // gives 1000, 1000 gives 0.
        QTest::newRow("nothing changed") << false << qint64{5000} << qint64{-1};
        QTest::newRow("the first change") << true << qint64{-1} << qint64{0};
        QTest::newRow("a second after the last") << true << qint64{1000} << qint64{0};
        QTest::newRow("a tick early") << true << qint64{998} << qint64{2};
        QTest::newRow("just told") << true << qint64{0} << qint64{1000};
    }
    void changesAreToldAtMostOnceASecond() {
        QFETCH(bool, changed);
        QFETCH(qint64, sinceLastMs);
        QFETCH(qint64, delayMs);
        QCOMPARE(platform::shownChangeDelay(changed, sinceLastMs), delayMs);
    }

    // A clock that moves on between two readings would show the next day's date beside the last
    // second of the day before.
    void timeAndDateComeFromOneReading() {
        // The last millisecond of a day. nowStepMs 1 makes each reading of the clock 1 ms later,
        // so a second reading would fall on the next day.
        const QDateTime lastSecond(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
        w->system.now = lastSecond;
        w->system.nowStepMs = 1;
        w->load();
        // Load reads the clock exactly once.
        QCOMPARE(w->system.calls.count(QStringLiteral("now")), 1);
        // Built after the other one is loaded: loading works on the newest window (::Form1).
        TestWindow still;
        // still reads the same moment with no step, so identical images show both faces of w came
        // from one reading.
        still.system.now = lastSecond;
        still.load();
        QCOMPARE(w->picture("Picture3")->image(), still.picture("Picture3")->image());
        QCOMPARE(w->picture("Picture4")->image(), still.picture("Picture4")->image());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
