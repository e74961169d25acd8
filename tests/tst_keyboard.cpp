// The window by keyboard alone: the tab order, the keys each control takes, a visible focus, and
// the names a screen reader speaks.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "support/test_window.h"

namespace {

// The expected focus order for Tab: starting from Command1, ten Tabs visit these controls in turn
// and wrap back to Command1. The Escape and visible-focus tests also use it as their data rows,
// one row per control.
const QStringList tabOrder{"Command1", "Command2", "HScroll1", "List1",    "Command3",
                           "Command4", "Picture1", "Picture2", "Picture3", "Picture4"};

// Returns an empty name when no widget has the focus, so a comparison fails with a readable value
// instead of dereferencing null.
QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

}  // namespace

// Each test function, and each of its data rows, gets a new TestWindow from init(). The test must
// call open() itself, and then focus() when it needs the keyboard on a given control.
class KeyboardTest : public QObject {
    Q_OBJECT

    std::optional<TestWindow> w;  // fresh for each test function, opened by the test
    // Filled once in initTestCase() and shared by every test. The window only sees it when a test
    // passes its path to open().
    QTemporaryDir alarms;         // three empty alarm files

    // Loads the window beside `folder` (none: no alarms) and makes it the active window.
    void open(const QString& folder = QString()) {
        // With an empty folder, system.folder keeps whatever TestWindow gave it, and the list
        // stays without alarms.
        if (!folder.isEmpty()) w->system.folder = folder;
        w->load();
        w->form.activateWindow();
    }
    // Gives the keyboard focus to the control, once the window is active.
    bool focus(const char* name) {
        // setFocus on a window that is not yet active may not make the control the focus widget,
        // so the wait comes first. If the window never becomes active, this returns false and the
        // caller's QVERIFY fails.
        if (!QTest::qWaitForWindowActive(&w->form)) return false;
        QWidget* control = w->control<QWidget>(name);
        // TabFocusReason gives the control the same focus reason it would get when reached by the
        // Tab key.
        control->setFocus(Qt::TabFocusReason);
        // A control that refuses the focus leaves another widget focused, so this returns false.
        return QApplication::focusWidget() == control;
    }

private slots:
    // Opening each file for writing creates it empty. The three names give the list three entries,
    // which listKeysChooseAnEntry checks with ListCount() == 3.
    void initTestCase() {
        for (const char* name : {"a.mid", "b.mid", "c.mid"}) {
            QFile file(alarms.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // A fresh window per row keeps focus, alarm flags and the fake system's records from leaking
    // between rows.
    void init() { w.emplace(); }
    void cleanup() { w.reset(); }

    // Forward starts with Command1 and gains one name per Tab: eleven names ending with the wrap
    // back to Command1. Backward prepends each name, so ten Backtabs from Command1 rebuild the
    // same eleven-name list.
    void tabAndBacktabWalkTheTabOrder() {
        open();
        QVERIFY(focus("Command1"));
        QStringList forward{focused()};
        for (int i = 0; i < tabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focused();
        }
        QCOMPARE(forward, tabOrder + QStringList{"Command1"});
        QStringList backward{focused()};
        for (int i = 0; i < tabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            backward.prepend(focused());
        }
        QCOMPARE(backward, tabOrder + QStringList{"Command1"});
    }

    // The first focus is on Start Timer and shows: its pixels differ from those it has once the
    // focus has moved on by key.
    void firstFocusIsStartTimer() {
        open();
        QVERIFY(QTest::qWaitForWindowActive(&w->form));
        // focus() is not called here, so this checks the focus the window gives itself on loading.
        QCOMPARE(focused(), QStringLiteral("Command1"));
        auto* start = w->control<QWidget>("Command1");
        // Grabbed while Command1 still has the focus, to compare with its pixels after the Tab.
        const QImage first = start->grab().toImage();
        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Command2"));
        QVERIFY2(start->grab().toImage() != first, "no focus frame at the first focus");
    }

    // Escape stops a sounding alarm wherever the focus is; with none sounding it does nothing.
    void escapeStopsTheAlarm_data() {
        QTest::addColumn<QString>("control");
        for (const QString& name : tabOrder) QTest::newRow(qPrintable(name)) << name;
    }
    void escapeStopsTheAlarm() {
        QFETCH(QString, control);
        // The alarms folder is needed here so that Play Alarm has a file to play.
        open(alarms.path());
        w->list()->setListIndex(0);
        // Choosing entry 0 and pressing Play Alarm makes the alarm sound before the focus is moved
        // to the row's control.
        w->click("Command3");
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
        QVERIFY(focus(qPrintable(control)));
        // Cleared so that only the commands caused by Escape are compared.
        w->system.sent.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(w->probe.AlarmPlaying(), app::flagFalse);
        QCOMPARE(w->system.sent, (QStringList{"stop midi", "close midi"}));
        // A second Escape with no alarm sounding must send nothing, so the count stays at two.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(w->system.sent.size(), 2);
    }

    void keysPressTheButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
            // Three keys for each of the four buttons make twelve rows, named like "Command1
            // space".
            const std::pair<const char*, Qt::Key> keys[] = {
                {"space", Qt::Key_Space}, {"return", Qt::Key_Return}, {"enter", Qt::Key_Enter}};
            for (const auto& [keyName, key] : keys)
                QTest::addRow("%s %s", name, keyName) << QString::fromLatin1(name) << int(key);
        }
    }
    void keysPressTheButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        open();
        QVERIFY(focus(qPrintable(button)));
        // The string-based SIGNAL connection lets the spy work on the focus widget through a plain
        // QWidget pointer.
        QSignalSpy clicked(QApplication::focusWidget(), SIGNAL(clicked()));
        // The column holds an int, so it is cast back to Qt::Key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(clicked.count(), 1);
    }

    void spaceRunsTheButtonsProcedure() {
        open();
        // The flag is set directly, with nothing playing, so that Stop Alarm has an alarm to stop.
        w->probe.AlarmPlaying() = app::flagTrue;
        QVERIFY(focus("Command4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->system.sent, QStringList({"stop midi", "close midi"}));
        QCOMPARE(w->probe.AlarmPlaying(), app::flagFalse);
        // By tabOrder, Backtab from Command4 lands on Command3. The window was opened without a
        // folder, so Play Alarm finds no files and shows the message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // Command3, no alarms
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->system.messages,
                 QStringList{"There are no MIDI files in the Application folder"});
    }

    // Each row gives the keys, the slider value in minutes, and the hours, minutes and seconds
    // shown. The rows expect a page of 10 and a step of 1. For example, seven PageDowns and five
    // Rights give 75 minutes, shown as 1, 15, 0. Two PageDowns, one PageUp and one Left give 20 −
    // 10 − 1 = 9. End gives 720 minutes, shown as 12, 0, 0.
    void sliderTakesArrowsAndPageKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("shown");
        const int right = Qt::Key_Right, left = Qt::Key_Left, up = Qt::Key_Up;
        const int down = Qt::Key_Down, pageDown = Qt::Key_PageDown, pageUp = Qt::Key_PageUp;
        QTest::newRow("right") << QList<int>{right, right, right} << 3
                               << QStringList{"0", "3", "0"};
        QTest::newRow("down and up")
            << QList<int>{down, down, up} << 1 << QStringList{"0", "1", "0"};
        QTest::newRow("page down")
            << QList<int>{pageDown, pageDown, pageDown, pageDown, pageDown, pageDown,
                          pageDown, right,    right,    right,    right,    right}
            << 75 << QStringList{"1", "15", "0"};
        QTest::newRow("page up") << QList<int>{pageDown, pageDown, pageUp, left} << 9
                                 << QStringList{"0", "9", "0"};
        QTest::newRow("not below zero")
            << QList<int>{left, pageUp} << 0 << QStringList{"0", "0", "0"};
        QTest::newRow("end") << QList<int>{Qt::Key_End} << 720 << QStringList{"12", "0", "0"};
    }
    void sliderTakesArrowsAndPageKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(int, minutes);
        QFETCH(QStringList, shown);
        open();
        QVERIFY(focus("HScroll1"));
        for (int key : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(w->slider()->Value(), minutes);
        // The seconds set follow the slider: 75 minutes gives 4500.0.
        QCOMPARE(w->probe.SecondsSet(), minutes * 60.0F);
        QCOMPARE(w->countdownLabels(), shown);
    }

    // From the first focus to the list by Tab: the list takes the focus without choosing an
    // alarm, so Start Timer still asks for one; a key then chooses it.
    void tabIntoTheListChoosesNothing() {
        open(alarms.path());
        auto* list = w->list();
        // The spy is made before any key is pressed, so it would count a Click raised by the Tab
        // into the list.
        QSignalSpy clicks(list, &platform::ListBox::Click);
        QVERIFY(QTest::qWaitForWindowActive(&w->form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // Stop Timer
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the slider
        // Sets the slider to one minute before the Tab, so the time is not zero when Start Timer
        // is called below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("List1"));
        QCOMPARE(list->ListIndex(), platform::ListBox::noEntry);
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(clicks.count(), 0);
        QVERIFY(w->probe.AlarmFile().isEmpty());
        // The click handler is called directly, while the keyboard focus stays on the list.
        w->probe.Command1_Click();
        QCOMPARE(w->system.messages, QStringList{"Select a MIDI alarm of yoiur choice"});
        QCOMPARE(w->probe.TimerRunning(), app::flagFalse);
        // With nothing chosen, Down chooses entry 0 and raises one Click.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->ListIndex(), 0);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(w->probe.AlarmFile(), w->probe.AlarmPaths()[0]);
    }

    // With nothing chosen yet, each key chooses the entry it points at and raises Click once.
    void listKeysChooseAnEntry_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("index");
        // With no entry chosen, Up also lands on entry 0. With three files, End chooses entry 2.
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << 0;
        QTest::newRow("down down up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 0;
        QTest::newRow("down down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
        QTest::newRow("up") << QList<int>{Qt::Key_Up} << 0;
        QTest::newRow("home") << QList<int>{Qt::Key_Home} << 0;
        QTest::newRow("end") << QList<int>{Qt::Key_End} << 2;
        QTest::newRow("end home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    }
    void listKeysChooseAnEntry() {
        QFETCH(QList<int>, keys);
        QFETCH(int, index);
        open(alarms.path());
        auto* list = w->list();
        QCOMPARE(list->ListCount(), 3);
        QVERIFY(focus("List1"));
        QCOMPARE(list->ListIndex(), platform::ListBox::noEntry);
        QSignalSpy clicks(list, &platform::ListBox::Click);
        for (int key : keys) QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(list->ListIndex(), index);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(index)});
        // Every key raises one Click, even when a later key moves the choice back: "down down up"
        // raises three Clicks and ends on entry 0.
        QCOMPARE(clicks.count(), keys.size());
        QCOMPARE(w->probe.AlarmFile(), w->probe.AlarmPaths()[index]);
    }

    // A wheel notch over the slider moves it one minute, and only while it has the focus: a
    // stray wheel leaves a running countdown alone.
    void wheelMovesOnlyTheFocusedSlider_data() {
        QTest::addColumn<bool>("focusOnSlider");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<std::int16_t>("running");
        // Focused: the notch moves 10 minutes to 11 and the countdown stops. Not focused: the
        // slider stays at 10 and the countdown keeps running.
        QTest::newRow("focused") << true << 11 << app::flagFalse;
        QTest::newRow("not focused") << false << 10 << app::flagTrue;
    }
    void wheelMovesOnlyTheFocusedSlider() {
        QFETCH(bool, focusOnSlider);
        QFETCH(int, minutes);
        QFETCH(std::int16_t, running);
        open(alarms.path());
        auto* slider = w->slider();
        // The slider is set to 10 minutes and an alarm is chosen, so Start Timer starts a
        // countdown.
        slider->setValue(10);
        w->list()->setListIndex(0);
        w->probe.Command1_Click();
        QCOMPARE(w->probe.TimerRunning(), app::flagTrue);
        QVERIFY(focus(focusOnSlider ? "HScroll1" : "Command1"));
        const QPointF centre = QRectF(slider->rect()).center();
        // A vertical angle delta of −120 is one standard wheel notch. Per the data rows, it raises
        // the value by one minute.
        QWheelEvent notch(centre, slider->mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        // The event goes straight to the slider, so the result does not depend on where the cursor
        // is.
        QApplication::sendEvent(slider, &notch);
        QCOMPARE(slider->Value(), minutes);
        QCOMPARE(w->probe.TimerRunning(), running);
    }

    void focusIsVisible_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : tabOrder) QTest::newRow(qPrintable(name)) << name;
    }
    void focusIsVisible() {
        QFETCH(QString, name);
        open(alarms.path());
        QWidget* control = w->form.findChild<QWidget*>(name);
        QVERIFY(focus("Command1"));
        // Reached by the keyboard, as a user would; the one before it has the focus first.
        const int steps = tabOrder.indexOf(name) + tabOrder.size();
        for (int i = 0; i < steps - 1; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Grabbed while the control just before it holds the focus, so the two images differ only
        // by focus.
        const QImage unfocused = control->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), name);
        const QImage focusedLook = control->grab().toImage();
        QVERIFY(focusedLook != unfocused);
    }

    void screenReaderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        // The rows also cover the labels and frames, which are not in the tab order: eighteen
        // controls in all.
        const std::pair<const char*, const char*> names[] = {
            {"Command1", "Start Timer"},
            {"Command2", "Stop Timer"},
            {"Command3", "Play Alarm"},
            {"Command4", "Stop Alarm"},
            {"HScroll1", "Countdown in minutes"},
            {"List1", "Alarms"},
            {"Label1", "Hours"},
            {"Label2", "Minutes"},
            {"Label3", "Seconds"},
            {"Label4", "Hour"},
            {"Label5", "Min."},
            {"Label6", "Sec."},
            {"Picture1", "Countdown bar"},
            {"Picture2", "Alarm progress"},
            {"Picture3", "Time of day"},
            {"Picture4", "Date"},
            {"Frame1", "Set timer"},
            {"Frame2", "Select alarm"},
        };
        for (const auto& [name, spoken] : names)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(spoken);
    }
    void screenReaderNames() {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        open();
        QWidget* control = w->form.findChild<QWidget*>(name);
        // A control missing from the window fails here, before its accessible interface is asked
        // for.
        QVERIFY(control);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face);
        // The accessible Name is the text a screen reader speaks for the control.
        QCOMPARE(face->text(QAccessible::Name), spoken);
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
