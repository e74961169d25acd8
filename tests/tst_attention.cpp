// The urgency hint at the countdown's expiry, on a real X server under a window manager
// (x11_attention.sh): set when time is up while another window is active, cleared when the
// window is activated or the alarm is stopped.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/desktop_fake.h"
#include "support/test_window.h"

namespace {

// How long the X server and the window manager may take on a busy machine.
constexpr int kPatience = 30'000;

// What the X server holds about the window's state and hints. Qt asks a window manager that
// supports it for the demands-attention state, rather than setting the urgency bit of WM_HINTS.
QString xprop(WId window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE"),
                 QStringLiteral("WM_HINTS")});
    xprop.waitForFinished();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}
bool demandsAttention(WId window) {
    return xprop(window).contains(QLatin1String("_NET_WM_STATE_DEMANDS_ATTENTION"));
}

}  // namespace

class AttentionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run through tests/x11_attention.sh");
    }

    void hintAtExpiry_data() {
        QTest::addColumn<bool>("activate");
        QTest::newRow("the window activated") << true;
        QTest::newRow("Stop Alarm from the notification") << false;
    }
    void hintAtExpiry() {
        QFETCH(bool, activate);
        QTemporaryDir folder;
        QFile alarm(folder.filePath(QStringLiteral("wake up.mid")));
        QVERIFY(alarm.open(QIODevice::WriteOnly));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^no desktop notification"));
        BasicTestWindow<DesktopFake> w;
        w.system.folder = folder.path();
        w.load(Ticks::fromTest);
        w.list()->setListIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(&w.form, kPatience));
        // The X window the window manager manages (QWidget::winId may name an earlier one).
        const WId window = w.form.windowHandle()->winId();

        // The user works in another window.
        QWidget other;
        other.setWindowTitle(QStringLiteral("another program"));
        other.resize(300, 200);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, kPatience));
        QVERIFY(!demandsAttention(window));

        w.slider()->setValue(1);
        w.probe.Command1_Click();
        w.tickAt(60'000);
        QCOMPARE(w.probe.AlarmPlaying(), app::flagTrue);
        QTRY_VERIFY2_WITH_TIMEOUT(demandsAttention(window), qPrintable(xprop(window)), kPatience);

        if (activate) {
            w.form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w.form, kPatience));
            QCOMPARE(w.probe.AlarmPlaying(), app::flagTrue);
        } else {
            w.probe.Command4_Click();
            QVERIFY(other.isActiveWindow());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(!demandsAttention(window), qPrintable(xprop(window)), kPatience);
    }
};

QTEST_MAIN(AttentionTest)
#include "tst_attention.moc"
