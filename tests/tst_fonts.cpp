// The window's type with the fonts the machine has: the clock face's text fits its surfaces and
// every caption and alarm name shows whole. Run once as it stands and once for each font package
// the program depends on, alone (fonts.sh).
#include <QFontInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "platform/time/clock_text.h"
#include "support/fake_system.h"
#include "support/form1_probe.h"

using app::Form1Probe;

namespace {

QString describe(const QWidget& control, const QFont& font, const QString& text, double needed,
                 int room) {
    const QFontInfo face(font);
    return QStringLiteral("\"%1\" needs %2 px, %3 has %4 (%5 %6 pt)")
        .arg(text)
        .arg(needed, 0, 'f', 1)
        .arg(control.objectName())
        .arg(room)
        .arg(face.family())
        .arg(face.pointSizeF());
}

// The width the caption needs and the room the control gives it, in pixels.
std::pair<double, int> fit(QWidget& control) {
    const QFontMetricsF metrics(control.font());
    if (auto* frame = qobject_cast<platform::Frame*>(&control)) {
        // The caption is drawn as wide as its text from a margin on; it must end inside the
        // frame's groove.
        return {static_cast<double>(frame->captionRect().right() + 1),
                frame->insideRect().right() + 1};
    }
    if (auto* button = qobject_cast<QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {metrics.horizontalAdvance(button->text()), contents.width()};
    }
    auto* label = qobject_cast<QLabel*>(&control);
    return {metrics.horizontalAdvance(label->text()), label->contentsRect().width()};
}

}  // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    // First, before any window: the warning comes with the first window the program makes. fonts.sh
    // runs this with DESKCLOCK_EXPECT_FONT_WARNING set where none of the face's fonts is installed.
    void startUpWarnsOnlyWithoutTheFacesFonts() {
        const QRegularExpression warning(QStringLiteral("clock face's fonts"));
        if (qEnvironmentVariableIsSet("DESKCLOCK_EXPECT_FONT_WARNING"))
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral(
                    "^none of the clock face's fonts \\(Liberation Sans Narrow, Nimbus Sans "
                    "Narrow\\) is installed: the time may be cut off. Install fonts-liberation or "
                    "fonts-urw-base35.$")));
        else
            QTest::failOnWarning(warning);
        FakeSystem system;
        app::Form1 first(system);
        QTest::failOnWarning(warning);  // once only
        app::Form1 second(system);
    }

    void cleanup() {
        form_.reset();
        system_.reset();
    }

    void captionShowsWhole_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Frame1", "Frame2", "Command1", "Command2", "Command3", "Command4",
                                 "Label4", "Label5", "Label6"})
            QTest::newRow(name) << name;
    }
    void captionShowsWhole() {
        QFETCH(QString, name);
        auto* control = form().findChild<QWidget*>(name);
        QVERIFY(control);
        const auto [needed, room] = fit(*control);
        const QString text =
            qobject_cast<QGroupBox*>(control)     ? qobject_cast<QGroupBox*>(control)->title()
            : qobject_cast<QPushButton*>(control) ? qobject_cast<QPushButton*>(control)->text()
                                                  : qobject_cast<QLabel*>(control)->text();
        const QString seen = describe(*control, control->font(), text, needed, room);
        qInfo("%s", qPrintable(seen));
        QVERIFY2(needed <= room, qPrintable(seen));
        // The letters' ink stays inside the control's height too.
        const QRectF ink = QFontMetricsF(control->font()).tightBoundingRect(text);
        QVERIFY2(ink.height() <= control->contentsRect().height(),
                 qPrintable(QStringLiteral("ink %1 px high").arg(ink.height())));
    }

    // The countdown's widest numbers in the number labels' own 16 points.
    void numbersShowWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::newRow("hours") << "Label1"
                               << "12";
        QTest::newRow("minutes") << "Label2"
                                 << "59";
        QTest::newRow("seconds") << "Label3"
                                 << "59";
    }
    void numbersShowWhole() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        auto* label = form().findChild<QLabel*>(name);
        label->setText(number);
        const auto [needed, room] = fit(*label);
        const QString seen = describe(*label, label->font(), number, needed, room);
        qInfo("%s", qPrintable(seen));
        QVERIFY2(needed <= room, qPrintable(seen));
    }

    // The shipped alarms' names, as the list shows them.
    void alarmNamesShowWhole() {
        auto* list = form().findChild<QListWidget*>(QStringLiteral("List1"));
        QVERIFY(list->count() >= 4);
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            option.font = list->font();
            option.fontMetrics = QFontMetrics(list->font());
            const int needed =
                list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).width();
            const int room = list->viewport()->width();
            const QString seen = describe(*list, list->font(), text, needed, room);
            qInfo("%s", qPrintable(seen));
            QVERIFY2(needed <= room, qPrintable(seen));
        }
    }

    // The widest times and dates of a year in the face's type, against the surfaces' insides.
    void clockFaceFits_data() {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<float>("points");
        QTest::addColumn<QStringList>("texts");
        QStringList times;
        for (int hour = 0; hour < 24; ++hour)
            times << platform::formatClockTime(QTime(hour, 52, 52));
        QStringList dates;
        for (QDate day(2022, 1, 1); day.year() == 2022; day = day.addDays(1))
            dates << platform::formatClockDate(day);
        QTest::newRow("time") << "Picture3" << 62.0F << times;
        QTest::newRow("date") << "Picture4" << 33.0F << dates;
    }
    void clockFaceFits() {
        QFETCH(QString, surface);
        QFETCH(float, points);
        QFETCH(QStringList, texts);
        const platform::PictureBox* face =
            Form1Probe(form()).picture(surface.toLatin1().constData());
        QString widest;
        float widestTwips = 0;
        for (const QString& text : texts)
            if (face->TextWidth(text) > widestTwips) {
                widestTwips = face->TextWidth(text);
                widest = text;
            }
        const int needed = platform::toPixels(widestTwips);
        const int room = face->contentsRect().width();
        QFont drawn(QStringLiteral("marlette"));
        drawn.setBold(true);
        drawn.setPointSizeF(points);
        const QString seen = describe(*face, drawn, widest, needed, room);
        qInfo("%s", qPrintable(seen));
        QVERIFY2(needed <= room, qPrintable(seen));
    }

private:
    // The window started beside the shipped alarms.
    app::Form1& form() {
        if (!form_) {
            system_ = std::make_unique<FakeSystem>();
            system_->folder = QStringLiteral(DESKCLOCK_ALARMS_DIR);
            form_ = std::make_unique<app::Form1>(*system_);
            form_->Load();
        }
        return *form_;
    }

    std::unique_ptr<FakeSystem> system_;
    std::unique_ptr<app::Form1> form_;
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
