// The window by keyboard alone: the tab order, the keys each control takes, a visible focus, and
// the names a screen reader speaks.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/fake_system.h"
#include "support/form1_probe.h"

using app::Form1Probe;

namespace {

const QStringList tabOrder{"Command1", "Command2", "HScroll1", "List1",    "Command3",
                           "Command4", "Picture1", "Picture2", "Picture3", "Picture4"};

QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    // A loaded window, active, with the keyboard on `start`.
    struct Window {
        FakeSystem system;
        app::Form1 form{system};
        Form1Probe probe{form};
        explicit Window(const QString& folder = QString()) {
            if (!folder.isEmpty()) system.folder = folder;
            form.Load();
            form.activateWindow();
        }
        bool focus(const char* name) {
            if (!QTest::qWaitForWindowActive(&form)) return false;
            QWidget* w = form.findChild<QWidget*>(QLatin1String(name));
            w->setFocus(Qt::TabFocusReason);
            return QApplication::focusWidget() == w;
        }
    };

    QTemporaryDir alarms;  // three empty alarm files

private slots:
    void initTestCase() {
        for (const char* name : {"a.mid", "b.mid", "c.mid"}) {
            QFile file(alarms.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void tabAndBacktabWalkTheDesignOrder() {
        Window window;
        QVERIFY(window.focus("Command1"));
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

    void spacePressesTheButton_data() {
        QTest::addColumn<QString>("button");
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void spacePressesTheButton() {
        QFETCH(QString, button);
        Window window;
        QVERIFY(window.focus(qPrintable(button)));
        QSignalSpy clicked(QApplication::focusWidget(), SIGNAL(clicked()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    void spaceRunsTheButtonsProcedure() {
        Window window;
        window.probe.AlarmPlaying() = -1;
        QVERIFY(window.focus("Command4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(window.system.sent, QStringList({"stop midi", "close midi"}));
        QCOMPARE(window.probe.AlarmPlaying(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // Command3, no alarms
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(window.system.messages,
                 QStringList{"There are no MIDI files in the Application folder"});
    }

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
        Window window;
        QVERIFY(window.focus("HScroll1"));
        for (int key : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(window.probe.control<platform::HScrollBar>("HScroll1")->Value(), minutes);
        QCOMPARE(window.probe.SecondsSet(), minutes * 60.0F);
        QStringList captions;
        for (const char* name : {"Label1", "Label2", "Label3"})
            captions << window.probe.label(name)->Caption();
        QCOMPARE(captions, shown);
    }

    void listTakesArrows() {
        Window window(alarms.path());
        auto* list = window.probe.control<platform::ListBox>("List1");
        QCOMPARE(list->ListCount(), 3);
        QVERIFY(window.focus("List1"));
        QTest::keyClick(list, Qt::Key_Down);  // onto the first entry
        const int first = list->ListIndex();
        QVERIFY(first >= 0);
        QCOMPARE(window.probe.AlarmFile(), window.probe.AlarmPaths()[first]);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->ListIndex(), first + 1);
        QCOMPARE(window.probe.AlarmFile(), window.probe.AlarmPaths()[first + 1]);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->ListIndex(), first);
        QCOMPARE(window.probe.AlarmFile(), window.probe.AlarmPaths()[first]);
    }

    void focusIsVisible_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : tabOrder) QTest::newRow(qPrintable(name)) << name;
    }
    void focusIsVisible() {
        QFETCH(QString, name);
        Window window(alarms.path());
        QWidget* control = window.form.findChild<QWidget*>(name);
        QVERIFY(window.focus("Command1"));
        // Reached by the keyboard, as a user would; the one before it has the focus first.
        const int steps = tabOrder.indexOf(name) + tabOrder.size();
        for (int i = 0; i < steps - 1; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QImage unfocused = control->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), name);
        const QImage focusedLook = control->grab().toImage();
        QVERIFY(focusedLook != unfocused);
    }

    void screenReaderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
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
        Window window;
        QWidget* control = window.form.findChild<QWidget*>(name);
        QVERIFY(control);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), spoken);
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
