// The window's look under the desktop's themes, measured on the pixels it draws: every text stands
// out from its background, the bar wells show before any bar grows, the frames line up and keep
// to themselves, the alarm list lies inside its frame, the countdown's numbers have room, the
// control column has one type face and the slider keeps its size under any style.
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QtTest>
#include <optional>

#include "support/contrast.h"
#include "support/test_window.h"

namespace {

const QStringList& themes() {
    static const QStringList names{QStringLiteral("default"), QStringLiteral("dark palette"),
                                   QStringLiteral("Adwaita-Dark")};
    return names;
}

// qt6ct's "darker" colour scheme, as a user of a dark desktop sets it: the palette's roles in
// QPalette's order, from WindowText to PlaceholderText.
QPalette darkPalette() {
    const char* const colours[] = {
        "#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
        "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
        "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (int role = 0; role < static_cast<int>(std::size(colours)); ++role)
        palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(colours[role]));
    return palette;
}

// Sets the application's style and palette as a desktop does before the window is made; false
// when the theme's style is not installed.
bool applyTheme(const QString& theme) {
    const bool adwaita = theme == QStringLiteral("Adwaita-Dark");
    QStyle* style =
        QStyleFactory::create(adwaita ? QStringLiteral("Adwaita-Dark") : QStringLiteral("Fusion"));
    if (!style) return false;
    QApplication::setStyle(style);
    QApplication::setPalette(theme == QStringLiteral("dark palette") ? darkPalette()
                                                                     : style->standardPalette());
    return true;
}

void themeRows(const QStringList& parts = {}) {
    for (const QString& theme : themes()) {
        if (parts.isEmpty()) QTest::newRow(qPrintable(theme)) << theme << QString();
        for (const QString& part : parts)
            QTest::newRow(qPrintable(theme + QLatin1Char('/') + part)) << theme << part;
    }
}

// The window as the user sees it, loaded with two alarms in its list, the second chosen.
struct LookWindow {
    TestWindow w;
    LookWindow() {
        w.load(Ticks::fromTest);
        platform::ListBox* list = w.list();
        for (const char* name : {"Morning Chime", "Music Box"}) list->AddItem(QLatin1String(name));
        const QSignalBlocker quiet(list);
        list->setCurrentRow(1);
        QCoreApplication::processEvents();
    }
    QImage shot() { return w.form.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    template <class Control = QWidget>
    Control* control(const QString& name) const {
        return w.control<Control>(qPrintable(name));
    }
    // A rectangle of a control, in the window's pixels.
    QRect inWindow(const QWidget& control, const QRect& rect) const {
        return rect.translated(control.mapTo(&w.form, QPoint(0, 0)));
    }
    QColor formColour() const { return w.form.palette().color(QPalette::Window); }
};

// The area of the window that holds one text and its background alone.
QRect textArea(LookWindow& look, const QString& text) {
    if (text.endsWith(QStringLiteral(" caption"))) {
        auto* frame = look.control<platform::Frame>(text.section(QLatin1Char(' '), 0, 0));
        return look.inWindow(*frame, frame->captionRect());
    }
    if (text.startsWith(QStringLiteral("List1"))) {
        auto* list = look.w.list();
        QListWidgetItem* item = list->item(text.endsWith(QStringLiteral("chosen")) ? 1 : 0);
        return look.inWindow(*list->viewport(), list->visualItemRect(item).adjusted(1, 1, -1, -1));
    }
    QWidget* control = look.control(text);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QFontMetrics metrics(button->font());
        QRect area(0, 0, metrics.horizontalAdvance(button->text()) + 2, metrics.height());
        area.moveCenter(button->rect().center());
        return look.inWindow(*button, area.intersected(button->rect().adjusted(3, 3, -3, -3)));
    }
    return look.inWindow(*control, static_cast<QFrame*>(control)->contentsRect());
}

// The top row of a frame's border, in the window's pixels: the first row that differs from the
// window's colour both just inside the frame's left edge and just inside its right edge (a
// caption may reach one of them, never both). -1 when there is none.
int frameTopRow(LookWindow& look, const QImage& shot, const QString& name) {
    const QWidget* frame = look.control(name);
    const QRect box = look.inWindow(*frame, frame->rect());
    const QRgb form = look.formColour().rgb() | 0xff000000;
    auto firstRow = [&](int x) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            if ((shot.pixel(x, y) | 0xff000000) != form) return y;
        return -1;
    };
    const int left = firstRow(box.left() + 3);
    const int right = firstRow(box.right() - 3);
    return left < 0 || right < 0 ? -1 : std::max(left, right);
}

// The columns of a label's inside that hold ink (any colour but its white): [first, last].
std::pair<int, int> inkColumns(const QImage& image, const QRect& inside) {
    int first = -1;
    int last = -1;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (QColor::fromRgb(image.pixel(x, y)) != QColor(Qt::white)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

QString describe(const contrast::Reading& r) {
    return QStringLiteral("%1 on %2: %3:1")
        .arg(r.ink.name(), r.background.name())
        .arg(r.ratio, 0, 'f', 2);
}

}  // namespace

class LookTest : public QObject {
    Q_OBJECT

    std::optional<LookWindow> look;

    void open() {
        QFETCH(QString, theme);
        if (!applyTheme(theme)) QSKIP(qPrintable(theme + QStringLiteral(" is not installed")));
        look.emplace();
    }

private slots:
    void cleanup() {
        look.reset();
        applyTheme(QStringLiteral("default"));
    }

    // WCAG's 4.5:1 for normal text, for each text of the window in each theme.
    void everyTextStandsOut_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("text");
        themeRows({"Frame1 caption", "Frame2 caption", "Label1", "Label2", "Label3", "Label4",
                   "Label5", "Label6", "Command1", "Command2", "Command3", "Command4",
                   "List1 entry", "List1 chosen", "Picture3", "Picture4"});
    }
    void everyTextStandsOut() {
        QFETCH(QString, text);
        open();
        const contrast::Reading reading = contrast::readText(look->shot(), textArea(*look, text));
        qInfo("%s", qPrintable(describe(reading)));
        QVERIFY2(reading.ratio >= 4.5, qPrintable(describe(reading)));
        QVERIFY2(reading.inkPixels >= 8,
                 qPrintable(QStringLiteral("%1 pixels of ink").arg(reading.inkPixels)));
    }

    // A bar's well shows from the start, as a sunken edge that stands out from the window by
    // 3:1 (WCAG's ratio for the parts of a control), before any bar grows in it.
    void barWellsShowBeforeAnyBar_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("text");
        themeRows({"Picture1", "Picture2"});
    }
    void barWellsShowBeforeAnyBar() {
        QFETCH(QString, text);
        open();
        const QImage shot = look->shot();
        const QWidget* well = look->control(text);
        const QRect box = look->inWindow(*well, well->rect());
        const QColor form =
            contrast::commonest(shot, QRect(box.left() - 4, box.top(), 3, box.height()));
        // The strongest of the edge's lines, each read at its middle.
        double strongest = 1;
        const QPoint middle = box.center();
        for (int depth = 0; depth < 2; ++depth)
            for (const QPoint& p :
                 {QPoint(middle.x(), box.top() + depth), QPoint(middle.x(), box.bottom() - depth),
                  QPoint(box.left() + depth, middle.y()), QPoint(box.right() - depth, middle.y())})
                strongest =
                    std::max(strongest, contrast::ratio(QColor::fromRgb(shot.pixel(p)), form));
        qInfo("%s: edge %.2f:1 against %s", qPrintable(text), strongest, qPrintable(form.name()));
        QVERIFY2(strongest >= 3.0, qPrintable(QStringLiteral("edge %1:1").arg(strongest)));
    }

    // The three frames' top lines on one row (within a pixel), and nothing of one frame in the
    // other's place: above the top line, where frames meet, there is only the window's colour.
    void framesLineUpAndKeepApart_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("text");
        themeRows();
    }
    void framesLineUpAndKeepApart() {
        open();
        const QImage shot = look->shot();
        QList<int> tops;
        for (const char* name : {"Frame3", "Frame1", "Frame2"})
            tops << frameTopRow(*look, shot, QLatin1String(name));
        const QWidget* clock = look->control("Frame3");
        const QWidget* timer = look->control("Frame1");
        const QWidget* alarm = look->control("Frame2");
        // Where the clock's frame and the timer's meet, and between the timer's and the alarm's.
        const QRect meets(timer->geometry().left(), 0,
                          clock->geometry().right() - timer->geometry().left() + 1,
                          std::max(tops[1], 0));
        const QRect between(timer->geometry().right() + 1, 0,
                            alarm->geometry().left() - timer->geometry().right() - 1,
                            shot.height());
        const QRgb form = look->formColour().rgb() | 0xff000000;
        for (const QRect& part : {meets, between})
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    QVERIFY2((shot.pixel(x, y) | 0xff000000) == form,
                             qPrintable(QStringLiteral("a stray pixel %1 at (%2, %3)")
                                            .arg(QColor::fromRgb(shot.pixel(x, y)).name())
                                            .arg(x)
                                            .arg(y)));
        qInfo("top lines at rows %d, %d, %d", tops[0], tops[1], tops[2]);
        QVERIFY(!tops.contains(-1));
        QVERIFY2(*std::max_element(tops.cbegin(), tops.cend()) -
                         *std::min_element(tops.cbegin(), tops.cend()) <=
                     1,
                 "the frames' tops are not aligned");
    }

    // The alarm list lies below its frame's top line (and the line's second row) and inside its
    // sides.
    void listLiesInsideItsFrame() {
        look.emplace();
        const QImage shot = look->shot();
        const QWidget* frame = look->control("Frame2");
        const int top = frameTopRow(*look, shot, QStringLiteral("Frame2"));
        const QRect list = look->inWindow(*look->w.list(), look->w.list()->rect());
        const QRect inside = look->inWindow(*frame, frame->rect()).adjusted(2, 0, -2, -2);
        qInfo("list %d..%d by %d..%d; frame's top line at row %d", list.left(), list.right(),
              list.top(), list.bottom(), top);
        QVERIFY2(list.top() >= top + 2, "the list sticks out above its frame");
        QVERIFY(inside.contains(list));
    }

    // The widest numbers the countdown shows, centred, with 3 pixels or more on either side
    // inside the border.
    void numbersHaveRoom_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("number");
        for (const char* label : {"Label1", "Label2", "Label3"})
            for (const char* number : {"12", "00", "59", "88"})
                QTest::addRow("%s %s", label, number) << label << number;
    }
    void numbersHaveRoom() {
        QFETCH(QString, label);
        QFETCH(QString, number);
        look.emplace();
        auto* box = look->control<platform::Label>(label);
        box->setCaption(number);
        const QImage shot = look->shot();
        const QRect inside = look->inWindow(*box, box->contentsRect());
        const auto [first, last] = inkColumns(shot, inside);
        const int left = first - inside.left();
        const int right = inside.right() - last;
        qInfo("%d px left, %d px right", left, right);
        QVERIFY(first >= 0);
        QVERIFY2(std::min(left, right) >= 3, "less than 3 px beside the digits");
        QVERIFY2(std::abs(left - right) <= 1, "the digits are not centred");
    }

    // The frames, the countdown and the alarm's controls are set in one type face.
    void controlColumnHasOneFace() {
        look.emplace();
        QStringList faces;
        for (const char* name : {"Frame1", "Frame2"}) {
            QWidget* frame = look->control(QLatin1String(name));
            faces << QFontInfo(frame->font()).family();
            for (QWidget* child : frame->findChildren<QWidget*>())
                faces << QFontInfo(child->font()).family();
        }
        faces.removeDuplicates();
        QCOMPARE(faces.size(), 1);
    }

    // Under every style the slider fills the height it is given, with its arrows at both ends.
    void sliderKeepsItsSize_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("text");
        themeRows();
    }
    void sliderKeepsItsSize() {
        open();
        platform::HScrollBar* slider = look->w.slider();
        QCOMPARE(slider->height(), platform::toPixels(250));
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        option.singleStep = slider->singleStep();
        option.pageStep = slider->pageStep();
        option.subControls = QStyle::SC_All;
        auto part = [&](QStyle::SubControl sub) {
            return slider->style()->subControlRect(QStyle::CC_ScrollBar, &option, sub, slider);
        };
        const QRect thumb = part(QStyle::SC_ScrollBarSlider);
        const QRect less = part(QStyle::SC_ScrollBarSubLine);
        const QRect more = part(QStyle::SC_ScrollBarAddLine);
        qInfo("thumb %dx%d, arrows %d and %d px wide", thumb.width(), thumb.height(), less.width(),
              more.width());
        QVERIFY2(thumb.height() >= slider->height() - 2, "the thumb is thinner than the slider");
        QVERIFY(less.width() >= thumb.height() / 2 && more.width() >= thumb.height() / 2);
        // And it is drawn so: the thumb's middle column differs from the window's colour over
        // most of the slider's height.
        const QImage shot = slider->grab().toImage();
        const QRgb form = look->formColour().rgb() | 0xff000000;
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            drawn += (shot.pixel(thumb.center().x(), y) | 0xff000000) != form;
        QVERIFY2(drawn >= slider->height() - 2, qPrintable(QString::number(drawn)));
    }
};

QTEST_MAIN(LookTest)
#include "tst_look.moc"
