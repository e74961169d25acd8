// The toolkit layer: text and number conversions, clock texts, and the controls' events.
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <chrono>

#include "platform/controls/controls.h"
#include "platform/controls/twips.h"
#include "platform/desktop/sound_module.h"
#include "platform/sound/mci_errors.h"
#include "platform/text/basic_text.h"
#include "platform/text/glyph_sprites.h"
#include "platform/time/clock_text.h"
#include "platform/time/interval_timer.h"
#include "platform/time/second_aligned_clock.h"

using namespace platform;
using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using std::chrono::system_clock;

namespace {

// Collects the regions a widget is asked to paint.
class PaintSpy : public QObject {
public:
    // Installs the spy as an event filter on the widget, so every event sent to that widget passes
    // through it first; the region is held by reference, so it must outlive the spy.
    PaintSpy(QWidget& widget, QRegion& painted) : painted_(painted) {
        widget.installEventFilter(this);
    }
    // Adds each paint event's region to the caller's region and returns false, so the widget still
    // paints as usual. Other event types pass through untouched.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    // The caller's region, which the test clears between drawings so that it holds only the paints
    // caused by the latest one.
    QRegion& painted_;
};

// A whole number of seconds since the epoch, so its phase against any period that divides a second
// is zero. Offsets added to it therefore are the phase: kSomeSecond + 13 ms has phase 13 ms
// against 100 ms.
const system_clock::time_point kSomeSecond{std::chrono::seconds(1'797'000'000)};

// Remainder of the time since the epoch by the period. For example, kSomeSecond + 230 ms against
// 100 ms gives 30 ms. Only non-negative epoch times are passed here.
nanoseconds phaseOf(system_clock::time_point t, nanoseconds period) {
    return t.time_since_epoch() % period;
}

// A wall clock that runs with the real time from where the test sets it, can be stepped, and
// remembers what it last said.
struct SteppedWallClock {
    // The wall time the test starts from; the real time elapsed since construction is added to it.
    system_clock::time_point origin;
    // Taken once, when the clock is built, so that now() advances with the steady clock from that
    // moment on.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // A jump added on top of the real elapsed time; the timer test sets it once, at the first
    // tick, to move the wall clock forward or back.
    nanoseconds stepped{0};
    // The time most recently handed out by now(), which the test reads back instead of calling
    // now() again.
    system_clock::time_point last;
    // Returns origin + step + real elapsed time and records it in last. For example, origin
    // kSomeSecond + 13 ms, a 37 ms step and 20 ms elapsed give a phase of 70 ms against 100 ms.
    system_clock::time_point now() {
        last = origin + stepped + (std::chrono::steady_clock::now() - started);
        return last;
    }
};

}  // namespace

// Each private slot is one test, and a slot named with _data supplies the rows that the slot of
// the same name fetches with QFETCH.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Blanks before the number are skipped, and reading stops at the first character that can't
    // continue it: a NUL, a second decimal point or a letter. With no digit at all, as with a lone
    // sign, a blank text or an empty one, the result is 0.
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "12345" << 12345.0;
        QTest::newRow("blanks first") << "   42 ms" << 42.0;
        QTest::newRow("decimal") << "3.25x" << 3.25;
        QTest::newRow("sign") << "-7" << -7.0;
        QTest::newRow("ends at NUL")
            << QStringLiteral("500") + QChar(0) + QStringLiteral("45") << 500.0;
        QTest::newRow("second point ends it") << "1.5.3" << 1.5;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("blanks only") << QString(128, ' ') << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(platform::leadingNumber(text), number);
    }

    // Halves round to the even neighbour: 62.5 gives 62, 63.5 gives 64 and -2.5 gives -2. A value
    // beyond the int range is clamped, so 1e12 gives the int maximum.
    void roundToInt32_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("half down to even") << 62.5 << 62;
        QTest::newRow("half up to even") << 63.5 << 64;
        QTest::newRow("2000.5") << 2000.5 << 2000;
        QTest::newRow("2001.5") << 2001.5 << 2002;
        QTest::newRow("negative half") << -2.5 << -2;
        QTest::newRow("below half") << 7.49 << 7;
        QTest::newRow("too large") << 1e12 << std::numeric_limits<int>::max();
    }
    void roundToInt32() {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(platform::roundToInt32(value), rounded);
    }

    // wholePart rounds down, not toward zero, so -0.4 gives -1. decimalText puts no blank before a
    // positive number. fixedLength pads with blanks or cuts to the given length.
    void wholeAndFixedTexts() {
        QCOMPARE(wholePart(-0.4), -1.0);
        QCOMPARE(wholePart(2.9), 2.0);
        QCOMPARE(decimalText(-3), QStringLiteral("-3"));
        QCOMPARE(decimalText(12), QStringLiteral("12"));
        QCOMPARE(fixedLength(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
        QCOMPARE(fixedLength(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
        QCOMPARE(blanks(3), QStringLiteral("   "));
    }

    // The hour is shown in 12-hour form without a leading zero, midnight and noon both as 12 with
    // AM or PM. The date has an abbreviated weekday and month, each followed by a period.
    void clockTexts_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::newRow("after midnight")
            << QDateTime(QDate(2026, 1, 1), QTime(0, 8, 0)) << "12:08:00 AM"
            << "Thu. Jan. 1, 2026";
        QTest::newRow("after noon")
            << QDateTime(QDate(2026, 12, 13), QTime(12, 0, 1)) << "12:00:01 PM"
            << "Sun. Dec. 13, 2026";
        QTest::newRow("evening") << QDateTime(QDate(2002, 3, 5), QTime(21, 15, 5)) << "9:15:05 PM"
                                 << "Tue. Mar. 5, 2002";
        QTest::newRow("two digit hour")
            << QDateTime(QDate(2002, 10, 25), QTime(10, 0, 0)) << "10:00:00 AM"
            << "Fri. Oct. 25, 2002";
    }
    void clockTexts() {
        QFETCH(QDateTime, when);
        QFETCH(QString, time);
        QFETCH(QString, date);
        // A fixed US English locale keeps these rows independent of the environment the test runs
        // in.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(formatClockTime(when.time(), english), time);
        QCOMPARE(formatClockDate(when.date(), english), date);
    }

    // The weekday and month abbreviations come from the locale. Only the start of the text is
    // checked.
    void clockTextsFollowTheLocale() {
        const QLocale german(QLocale::German, QLocale::Germany);
        const QString date = formatClockDate(QDate(2026, 12, 13), german);
        QVERIFY2(date.startsWith(QStringLiteral("So. Dez. 13, 2026")), qPrintable(date));
    }

    // The time separator follows the locale's own time format, so Finnish and Danish get a point.
    // The AM/PM text comes from the locale too, as the Finnish "ip." shows.
    void timeSeparatorIsTheLocales_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("time");
        QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << "9.15.05 ip.";
        QTest::newRow("Danish") << QLocale(QLocale::Danish, QLocale::Denmark) << "9.15.05 PM";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "9:15:05 PM";
        // "HH 'h' mm": a word between hours and minutes, not a separator
        QTest::newRow("Canadian French")
            << QLocale(QLocale::French, QLocale::Canada) << "9:15:05 p.m.";
    }
    // Every row formats the same time, 21:15:05, so only the locale differs between rows.
    void timeSeparatorIsTheLocales() {
        QFETCH(QLocale, locale);
        QFETCH(QString, time);
        QCOMPARE(formatClockTime(QTime(21, 15, 5), locale), time);
    }

    // The program formats in the locale of its environment.
    void timeSeparatorFollowsTheDefaultLocale() {
        // A copy of the default locale, restored before the compare: QCOMPARE returns from the
        // test on failure, so restoring after it could leave the Finnish default in place for
        // later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
        // With no locale argument, formatClockTime uses the default locale just set.
        const QString time = formatClockTime(QTime(0, 8, 0));
        QLocale::setDefault(before);
        QCOMPARE(time, QStringLiteral("12.08.00 ap."));
    }

    // At 15 twips per pixel, 1380 twips are 92 pixels, and 92 pixels convert back to 1380 twips.
    void twipsAreFifteenPerPixelAt96Dpi() {
        QCOMPARE(twipsPerPixel(), 15.0F);
        QCOMPARE(toPixels(1380), 92);
        QCOMPARE(toTwips(92), 1380.0F);
    }

    // Adding entries raises no Click, and the list starts with no entry chosen (-1). Each write to
    // the index raises Click once, even when it repeats the index already set.
    void listIndexWriteRaisesClickOnce() {
        QWidget window;
        ListBox list(&window);
        QSignalSpy clicks(&list, &ListBox::Click);
        list.AddItem(QStringLiteral("a"));
        list.AddItem(QStringLiteral("b"));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(list.ListIndex(), -1);
        list.setListIndex(1);
        QCOMPARE(clicks.count(), 1);
        list.setListIndex(1);  // the same entry again still clicks
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(list.ListIndex(), 1);
    }

    // The list is 1380 by 1230 twips, that is 92 by 82 pixels, large enough to show both entries.
    void userClicksOnAnEntryRaiseClick() {
        QWidget window;
        ListBox list(&window);
        list.Move(0, 0, 1380, 1230);
        list.AddItem(QStringLiteral("a"));
        list.AddItem(QStringLiteral("b"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(&list, &ListBox::Click);
        // The centre of the second entry, in viewport coordinates; mouse clicks go to the viewport
        // because that is the widget showing the entries.
        const QPoint second = list.visualItemRect(list.item(1)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(list.ListIndex(), 1);
        // Clicking the entry that is already chosen raises Click again, and the Up key moves to
        // the first entry with one more Click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(clicks.count(), 2);
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(list.ListIndex(), 0);
    }

    // Change is raised only when the value actually differs: 30 raises it, 30 again does not, and
    // 0 raises it again.
    void scrollBarRaisesChangeOnlyForANewValue() {
        QWidget window;
        HScrollBar bar(&window);
        bar.setMax(720);
        bar.setLargeChange(10);
        QSignalSpy changes(&bar, &HScrollBar::Change);
        bar.setValue(30);
        QCOMPARE(changes.count(), 1);
        bar.setValue(30);
        QCOMPARE(changes.count(), 1);
        bar.setValue(0);
        QCOMPARE(changes.count(), 2);
    }

    // From 100, with a maximum of 720 and a large change of 10: the arrow keys move 1, the page
    // keys move 10, End goes to 720 and Home to 0. Each key press raises exactly one Change.
    void scrollBarKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::newRow("right") << int(Qt::Key_Right) << 101;
        QTest::newRow("left") << int(Qt::Key_Left) << 99;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 110;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 90;
        QTest::newRow("end") << int(Qt::Key_End) << 720;
        QTest::newRow("home") << int(Qt::Key_Home) << 0;
    }
    void scrollBarKeys() {
        QFETCH(int, key);
        QFETCH(int, value);
        QWidget window;
        HScrollBar bar(&window);
        bar.setMax(720);
        bar.setLargeChange(10);
        bar.setValue(100);
        QSignalSpy changes(&bar, &HScrollBar::Change);
        QTest::keyClick(&bar, Qt::Key(key));
        QCOMPARE(bar.Value(), value);
        QCOMPARE(changes.count(), 1);
    }

    void draggingRaisesScrollThenChange() {
        QWidget window;
        HScrollBar bar(&window);
        bar.Move(0, 0, 1380, 250);
        bar.setMax(720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy scrolls(&bar, &HScrollBar::Scroll);
        QSignalSpy changes(&bar, &HScrollBar::Change);
        // A style option describing the bar's state, horizontal with a maximum of 720, so that the
        // style gives the thumb's rectangle where the bar draws it.
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Horizontal;
        option.maximum = 720;
        const QRect thumb = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                        QStyle::SC_ScrollBarSlider, &bar);
        QTest::mousePress(&bar, Qt::LeftButton, {}, thumb.center());
        // The move is sent directly, with the left button held in its button state, so the bar
        // treats it as a drag of the thumb 30 pixels to the right.
        QMouseEvent move(QEvent::MouseMove, QPointF(thumb.center() + QPoint(30, 0)),
                         bar.mapToGlobal(QPointF(thumb.center() + QPoint(30, 0))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&bar, &move);
        // Scroll is raised while the thumb moves, and the value already follows it; Change waits
        // for the release, which raises it once.
        QVERIFY(scrolls.count() >= 1);
        QVERIFY(bar.Value() > 0);  // the thumb's place while it moves
        QCOMPARE(changes.count(), 0);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, thumb.center() + QPoint(30, 0));
        QCOMPARE(changes.count(), 1);
    }

    // Each notch (120 eighths of a degree) is one small step, down and right adding; smooth
    // wheels add up their parts. Without the keyboard focus the bar takes no wheel at all.
    void scrollBarWheel_data() {
        // A delta of 120 is one notch. A negative y scrolls down and a negative x scrolls right,
        // and both add to the value. Two 60 halves make one step, while a single half makes none.
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QList<QPoint>>("deltas");
        QTest::addColumn<int>("value");
        const QPoint down(0, -120), up(0, 120), right(-120, 0), halfDown(0, -60);
        QTest::newRow("a notch down") << true << QList<QPoint>{down} << 101;
        QTest::newRow("a notch up") << true << QList<QPoint>{up} << 99;
        QTest::newRow("a notch right") << true << QList<QPoint>{right} << 101;
        QTest::newRow("three notches") << true << QList<QPoint>{down, down, down} << 103;
        QTest::newRow("two halves") << true << QList<QPoint>{halfDown, halfDown} << 101;
        QTest::newRow("a half") << true << QList<QPoint>{halfDown} << 100;
        QTest::newRow("not focused") << false << QList<QPoint>{down, up, down} << 100;
    }
    void scrollBarWheel() {
        QFETCH(bool, focused);
        QFETCH(QList<QPoint>, deltas);
        QFETCH(int, value);
        QWidget window;
        HScrollBar bar(&window);
        bar.Move(0, 0, 1380, 250);
        bar.setMax(720);
        bar.setLargeChange(10);
        bar.setValue(100);
        QPushButton other(&window);
        other.move(0, 30);
        window.show();
        // The window must be active before keyboard focus can be given to either the bar or the
        // other button.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        (focused ? static_cast<QWidget&>(bar) : other).setFocus();
        QSignalSpy changes(&bar, &HScrollBar::Change);
        // Each wheel event is aimed at the bar's centre, with its global position mapped to match.
        const QPointF centre = QRectF(bar.rect()).center();
        for (const QPoint& delta : deltas) {
            QWheelEvent wheel(centre, bar.mapToGlobal(centre), {}, delta, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&bar, &wheel);
        }
        QCOMPARE(bar.Value(), value);
        // Each step raises its own Change, so three notches down give a value of 103 and 3
        // Changes. Without focus, the value stays at 100 with no Change.
        QCOMPARE(changes.count(), std::abs(value - 100));
    }

    // A name longer than the list is cut at its edge, never scrolled to; its tooltip is whole.
    void listShowsLongNamesWithoutScrolling() {
        QWidget window;
        ListBox list(&window);
        list.Move(0, 0, 1380, 1230);
        const QString longName = QStringLiteral("A very long alarm name that does not fit");
        list.AddItem(QStringLiteral("Short"));
        list.AddItem(longName);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A precondition: the name must really be wider than the viewport, or the checks below
        // would pass without showing any cutting.
        QVERIFY(list.fontMetrics().horizontalAdvance(longName) > list.viewport()->width());
        QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        list.setFocus();
        list.setListIndex(1);
        // End, followed by event processing, gives the view every chance to scroll sideways; the
        // horizontal bar nevertheless stays at 0 with a maximum of 0.
        QTest::keyClick(&list, Qt::Key_End);
        QCoreApplication::processEvents();
        QCOMPARE(list.horizontalScrollBar()->value(), 0);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        // The entry's rectangle ends inside the viewport, so the long text is cut at the edge
        // rather than widening the entry.
        QVERIFY(list.visualItemRect(list.item(1)).right() < list.viewport()->width());
        QCOMPARE(list.item(0)->toolTip(), QStringLiteral("Short"));
        QCOMPARE(list.item(1)->toolTip(), longName);
    }

    // The picture is 1380 by 300 twips, that is 92 by 20 pixels. The box ends at 690 twips, so it
    // fills columns 0 to 45 and rows 0 to 19, and column 46 stays white. A box of zero width draws
    // nothing over it.
    void filledBoxCoversItsCornersOnly() {
        QWidget window;
        PictureBox picture(&window);
        picture.Move(0, 0, 1380, 300);
        picture.setBackColor(Qt::white);
        picture.Line(lineFilledBox, 0, 0, 690, 300, QColor(128, 0, 0));
        const QImage& image = picture.image();
        QCOMPARE(image.pixelColor(0, 0), QColor(128, 0, 0));
        QCOMPARE(image.pixelColor(45, 19), QColor(128, 0, 0));
        QCOMPARE(image.pixelColor(46, 0), QColor(Qt::white));
        picture.Line(lineFilledBox, 0, 0, 0, 300, QColor(0, 0, 125));  // no width, no bar
        QCOMPARE(image.pixelColor(0, 0), QColor(128, 0, 0));
        // Cls clears the surface to the back colour and puts the pen back at x 0.
        picture.Cls();
        QCOMPARE(picture.image().pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(picture.CurrentX(), 0.0F);
    }

    // The commands are answered at once whether the module beside the program is there or
    // not (here: nothing is open). Missing, it is told once, and an open piece waits for output.
    void soundModuleAnswersAtOnce_data() {
        // Three places for the module, each with and without preloading, make six rows; addRow
        // builds each row's name from the format.
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("preloaded");
        for (const bool preloaded : {false, true}) {
            const char* const how = preloaded ? ", preloaded" : "";
            QTest::addRow("beside the program%s", how) << "this build" << preloaded;
            QTest::addRow("missing%s", how) << "none" << preloaded;
            QTest::addRow("from another build%s", how) << "another build" << preloaded;
        }
    }
    void soundModuleAnswersAtOnce() {
        QFETCH(QString, module);
        QFETCH(bool, preloaded);
        QTemporaryDir empty;
        const bool present = module == QLatin1String("this build");
        // The module folder named at build time, an empty temporary folder, or the folder of a
        // module from another build.
        const QString folder = present ? QStringLiteral(DESKCLOCK_MODULE_FOLDER)
                               : module == QLatin1String("none")
                                   ? empty.path()
                                   : QStringLiteral(DESKCLOCK_OTHER_MODULE_FOLDER);
        SoundModule sound(folder);
        // ignoreMessage must be registered before the warning is emitted, so it comes before
        // keepReady and the first command either of which may load the module.
        if (module == QLatin1String("none"))
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(
                                  QStringLiteral("^sound: no sound module: .*deskclock-sound.so")));
        if (module == QLatin1String("another build"))
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral(
                    "^sound: no sound module: .*deskclock-sound.so belongs to another build "
                    "of deskclock \\(interface 1, this program needs \\d+\\)")));
        // Preloading asks the module to be made ready ahead of the first command.
        if (preloaded) sound.keepReady(true);
        // 128 blanks; the compare below shows that a command refused with deviceNotOpen leaves the
        // reply untouched.
        std::string reply(128, ' ');
        QCOMPARE(sound.sendString("status midi length", reply), sound::mci::deviceNotOpen);
        QCOMPARE(reply, std::string(128, ' '));
        QCOMPARE(sound.sendString("close midi", reply), sound::mci::deviceNotOpen);
        QVERIFY(!sound.outputMissing());
        // With the real module present, the test ends here, because an open would use the
        // machine's sound.
        if (present) return;  // an open would reach for the machine's sound
        // With no usable module, the open still returns 0. outputMissing then turns true, possibly
        // later, hence QTRY, and closing the piece clears it again.
        QCOMPARE(sound.sendString("open sequencer!/nowhere/a.mid alias midi", reply), 0);
        QTRY_VERIFY(sound.outputMissing());
        QCOMPARE(sound.sendString("status midi length", reply), 0);
        QCOMPARE(sound.sendString("close midi", reply), 0);
        QVERIFY(!sound.outputMissing());
    }

    // Redrawing what is already shown repaints nothing; a changed character repaints about its
    // own cell, not the whole surface, and the screen then shows the new drawing.
    void redrawingRepaintsOnlyWhatChanged() {
        // The picture is 6975 by 1695 twips, that is 465 by 113 pixels, inside a 600 by 200
        // window. Its border keeps contentsRect smaller than the widget.
        QWidget window;
        window.resize(600, 200);
        PictureBox picture(&window);
        picture.Move(0, 0, 6975, 1695);
        picture.setBorderStyle(1);
        picture.setBackColor(Qt::white);
        picture.setFontSize(40);
        QRegion repainted;
        PaintSpy spy(picture, repainted);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Clears, prints at x 150 twips, then empties the region and waits 50 ms, so that the
        // region gathers only the repaints this drawing causes.
        auto draw = [&](const QString& text) {
            picture.Cls();
            picture.setCurrentX(150);
            picture.Print(text);
            repainted = {};
            QTest::qWait(50);
        };
        draw(QStringLiteral("10:41:07 PM"));
        // Cls followed by the same text leaves nothing to repaint, so what gets repainted follows
        // what changed in the image, not the calls that were made.
        draw(QStringLiteral("10:41:07 PM"));
        QVERIFY(repainted.isEmpty());
        // Only the last digit differs, so the repainted area must be narrower than a quarter of
        // the picture and lie inside its contents.
        draw(QStringLiteral("10:41:08 PM"));
        QVERIFY(!repainted.isEmpty());
        const QRect area = repainted.boundingRect();
        QVERIFY2(area.width() < picture.width() / 4, qPrintable(QString::number(area.width())));
        QVERIFY(picture.contentsRect().contains(area));
        // What the screen shows of the contents, converted to RGB32, must equal the picture's
        // backing image pixel for pixel.
        QCOMPARE(
            picture.grab(picture.contentsRect()).toImage().convertToFormat(QImage::Format_RGB32),
            picture.image());
    }

    // Large text drawn from glyph images looks as the text engine draws it; other scripts are
    // left to the text engine.
    void glyphSpritesMatchTheTextEngine_data() {
        // Latin text, accents included, is drawn from glyph images. A row holding a CJK character
        // is refused as a whole, and draw returns false.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("time") << "12:08:00 AM" << true;
        QTest::newRow("date") << "Tue. Mar. 5, 2002" << true;
        QTest::newRow("accents") << "Mär. Déc." << true;
        QTest::newRow("other script") << QStringLiteral("春 12") << false;
    }
    void glyphSpritesMatchTheTextEngine() {
        QFETCH(QString, text);
        QFETCH(bool, drawn);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPointSizeF(62);
        // A fresh 900 by 140 white RGB32 image, so the sprite drawing and the engine drawing start
        // from identical canvases.
        auto canvas = [] {
            QImage image(900, 140, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        };
        QImage sprites = canvas();
        GlyphSprites glyphs;
        QCOMPARE(glyphs.draw(sprites, font, QColor(0, 0, 125), QPointF(10, 100), text), drawn);
        if (!drawn) {
            // A text that can't be drawn from sprites reports a width of -1.
            QCOMPARE(glyphs.width(font, 1, text), -1.0);
            return;
        }
        QImage engine = canvas();
        {
            QPainter painter(&engine);
            painter.setFont(font);
            painter.setPen(QColor(0, 0, 125));
            painter.drawText(QPointF(10, 100), text);
        }
        // Returns the bounding box and the count of the pixels that are not white.
        auto ink = [](const QImage& image) {
            QRect box;
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) != QColor(Qt::white)) {
                        box |= QRect(x, y, 1, 1);
                        ++count;
                    }
            return std::make_pair(box, count);
        };
        const auto [spriteBox, spriteInk] = ink(sprites);
        const auto [engineBox, engineInk] = ink(engine);
        // The inked boxes may differ by 2 pixels on each edge, 3 on the right. The ink counts must
        // be within a tenth of each other, and the width within 3 pixels of the font's own
        // advance.
        QVERIFY2(std::abs(spriteBox.left() - engineBox.left()) <= 2 &&
                     std::abs(spriteBox.right() - engineBox.right()) <= 3 &&
                     std::abs(spriteBox.top() - engineBox.top()) <= 2 &&
                     std::abs(spriteBox.bottom() - engineBox.bottom()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                                .arg(spriteBox.x())
                                .arg(spriteBox.y())
                                .arg(spriteBox.width())
                                .arg(spriteBox.height())
                                .arg(engineBox.x())
                                .arg(engineBox.y())
                                .arg(engineBox.width())
                                .arg(engineBox.height())));
        QVERIFY(std::abs(spriteInk - engineInk) < engineInk / 10);
        QVERIFY(std::abs(glyphs.width(font, 1, text) -
                         QFontMetricsF(font).horizontalAdvance(text)) <= 3);
    }

    void ticksAreArmedForJustAfterTheNextWholeSecond() {
        // Tries about 2000 phases across one second, each 499'999 ns apart, all planned for a 1000
        // ms interval.
        for (nanoseconds phase{0}; phase < 1s; phase += 499'999ns) {
            const TickPlan plan = planTick(kSomeSecond + phase, 1000ms);
            // Ending a little before a whole second, a wait is cut short: it waits out the rest.
            QCOMPARE(plan.tick, phase < 950ms);
            // How far past the next whole second the wait ends. For example, at a phase of 300 ms
            // the wait is about 702.5 ms, giving 2.5 ms. From a phase of 950 ms on, plan.tick is
            // false, and the wait still ends 2 to 3 ms past that same second.
            const nanoseconds pastTheNextSecond = phase + plan.wait - 1s;
            QVERIFY2(pastTheNextSecond >= 2ms && pastTheNextSecond < 3ms,
                     qPrintable(QString::number(phase.count())));
        }
    }

    // The same at 100 ms, so that the real timer shows it in a fraction of a second: each tick
    // comes after a whole multiple of the interval on the wall clock, never before it, and the
    // wait armed at each tick ends just after the next one, also after the wall clock was stepped.
    void timerFollowsTheWallClock_data() {
        // Each row gives the starting phase within the 100 ms interval and a step applied to the
        // wall clock at the first tick. The steps range from 5 ms back to three days back, and one
        // jumps an hour and 61 ms ahead.
        QTest::addColumn<int>("startPhaseMs");
        QTest::addColumn<qint64>("stepNs");
        QTest::newRow("started on the boundary") << 0 << qint64(0);
        QTest::newRow("started late in the interval") << 97 << qint64(0);
        QTest::newRow("stepped forward") << 13 << qint64(37'000'000);
        QTest::newRow("stepped back") << 50 << qint64(-37'000'000);
        QTest::newRow("stepped back into the end of an interval") << 20 << qint64(-5'000'000);
        QTest::newRow("stepped back by days") << 20 << qint64(-3 * 86'400'000'000'000);
        QTest::newRow("resumed an hour later") << 80 << qint64(3'600'061'000'000);
    }
    void timerFollowsTheWallClock() {
        QFETCH(int, startPhaseMs);
        QFETCH(qint64, stepNs);
        constexpr auto interval = 100ms;
        SteppedWallClock wall;
        wall.origin = kSomeSecond + std::chrono::milliseconds(startPhaseMs);
        QObject owner;
        // The timer reads the stepped clock instead of the system clock, so the test controls what
        // it sees.
        IntervalTimer timer(&owner, [&wall] { return wall.now(); });
        timer.setInterval(100);
        int ticks = 0;
        QStringList faults;
        // The slot collects faults instead of using QVERIFY, because a failing QVERIFY would only
        // return from this lambda, not fail the test at that point.
        QObject::connect(&timer, &IntervalTimer::timeout, &owner, [&] {
            ++ticks;
            const nanoseconds phase = phaseOf(wall.last, interval);
            // A phase of 95 ms or more means the tick came just before a boundary, not after it.
            if (phase >= 95ms) faults << QStringLiteral("tick %1 early").arg(ticks);
            // For example, a tick at a phase of 2.4 ms with a wait of 100.1 ms armed gives 2.5 ms
            // past the next boundary, which is inside the 2 to 3 ms window.
            const nanoseconds pastNext = phase + timer.armedWait() - interval;
            if (pastNext < 2ms || pastNext >= 3ms)
                faults << QStringLiteral("tick %1 armed for %2 ns past the next boundary")
                              .arg(ticks)
                              .arg(pastNext.count());
            // Stepped once only, so the later ticks show the timer settling back onto the
            // boundaries.
            if (ticks == 1) wall.stepped = nanoseconds(stepNs);
        });
        timer.setEnabled(true);
        QCOMPARE(timer.Enabled(), true);
        QCOMPARE(timer.timerType(), Qt::PreciseTimer);
        // Waits for at least four ticks, the first taken before the step and the rest after it.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 4, 5000);
        timer.setEnabled(false);
        QCOMPARE(faults, QStringList());
    }

    void countsSecondsWithTheWallClock_data() {
        // The boot clock's reading and the wall clock's phase within its second, both in
        // nanoseconds.
        QTest::addColumn<qint64>("bootNs");
        QTest::addColumn<qint64>("wallPhaseNs");
        QTest::newRow("fresh boot, wall on the second") << qint64(7'000'000'000) << qint64(0);
        QTest::newRow("boot a millisecond behind") << qint64(7'001'000'000) << qint64(0);
        QTest::newRow("halfway") << qint64(7'000'000'000) << qint64(500'000'000);
        QTest::newRow("just before the second") << qint64(7'000'000'001) << qint64(999'999'999);
        QTest::newRow("a year up") << qint64(31'536'000'123'456'789) << qint64(876'543'210);
    }
    void countsSecondsWithTheWallClock() {
        QFETCH(qint64, bootNs);
        QFETCH(qint64, wallPhaseNs);
        nanoseconds boot{bootNs};
        nanoseconds wall = kSomeSecond.time_since_epoch() + nanoseconds(wallPhaseNs);
        // Both clocks are lambdas over the test's own variables, so the test moves them and the
        // clock reads the new values.
        SecondAlignedClock clock([&boot] { return boot; }, [&wall] { return wall; });
        // Seconds that begin within a millisecond of each other.
        const auto inLine = [&] {
            // The clock's distance from the wall milliseconds, brought into 0 to 999 by adding
            // 1000 before the second remainder. A result of 0, 1 or 999 means their seconds begin
            // within a millisecond of each other.
            const std::int64_t apart =
                ((clock.milliseconds() - wall.count() / 1'000'000) % 1000 + 1000) % 1000;
            return apart <= 1 || apart >= 999;
        };
        const auto advance = [&](nanoseconds by) {
            boot += by;
            wall += by;
        };
        QVERIFY(inLine());
        const std::int64_t started = clock.milliseconds();
        const std::int64_t wallStarted = wall.count() / 1'000'000;
        // The first reading lies within the second that follows the boot time. For example, a boot
        // time of 7.001 s gives a reading from 7001 up to 8001 ms.
        QVERIFY(started >= bootNs / 1'000'000 && started < bootNs / 1'000'000 + 1000);
        // In seconds it fits EndSecond's 32 bits with twelve hours to spare, for decades.
        QVERIFY(started / 1000 + 43'200 < std::numeric_limits<std::int32_t>::max());
        // The steps advance both clocks equally, so they stay in line, the last one by three
        // hours.
        for (const nanoseconds step : std::initializer_list<nanoseconds>{
                 1ns, 999'999ns, 1ms, 123'456'789ns, 10'800'000'000'000ns}) {
            advance(step);  // the last one a night's suspend: both clocks count it
            QVERIFY(inLine());
        }
        clock.align();  // in line: nothing moves
        QVERIFY(inLine());
        // With no drift, the clock has advanced exactly as far as the wall clock.
        QCOMPARE(clock.milliseconds() - started, wall.count() / 1'000'000 - wallStarted);
        for (const nanoseconds step :
             std::initializer_list<nanoseconds>{370ms, -370ms, -1s, 250'000'000'007ns, -999ms}) {
            // Only the wall clock moves here. Aligning then moves the clock forward by less than a
            // second and never back: a wall step of -370 ms moves it forward about 630 ms.
            wall += step;  // set by hand or by NTP
            const std::int64_t before = clock.milliseconds();
            clock.align();
            QVERIFY(inLine());
            const std::int64_t moved = clock.milliseconds() - before;
            QVERIFY2(moved >= 0 && moved < 1000, qPrintable(QString::number(moved)));
        }
    }

    void printPutsTheCellAtThePen() {
        QWidget window;
        PictureBox picture(&window);
        // 6975 by 1695 twips, that is 465 by 113 pixels.
        picture.Move(0, 0, 6975, 1695);
        window.show();  // the surface takes its size when shown
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        picture.setBackColor(Qt::white);
        picture.setForeColor(Qt::black);
        picture.setFontSize(20);
        const QString text = QStringLiteral("12:00:00 PM");
        const float width = picture.TextWidth(text);
        // The text's width, measured in twips, must be positive and fit inside the picture.
        QVERIFY(width > 1000 && width < 6975);
        picture.setCurrentX(1500);
        picture.setCurrentY(150);
        picture.Print(text);
        int first = picture.image().width();
        for (int y = 0; y < picture.image().height(); ++y)
            for (int x = 0; x < picture.image().width(); ++x)
                if (picture.image().pixelColor(x, y) != QColor(Qt::white))
                    first = std::min(first, x);
        QVERIFY(first < picture.image().width());  // drawn
        // 1500 twips are 100 pixels, so the first inked column lies within 3 pixels of column 100.
        QVERIFY(std::abs(first - 100) <= 3);       // 1500 twips, less the glyph's side bearing
        // After Print the pen returns to x 0 and moves down, below the line it printed.
        QCOMPARE(picture.CurrentX(), 0.0F);
        QVERIFY(picture.CurrentY() > 150);
    }
};

// Generates main(), which runs every private slot of PlatformTest in turn.
QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
