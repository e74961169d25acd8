#include "platform/controls/accessible_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariant>
#include <cmath>

#include "platform/controls/form_window.h"
#include "platform/controls/hscroll_bar.h"
#include "platform/controls/label.h"
#include "platform/controls/picture_box.h"

namespace platform {

namespace {

const char* const kBarProperty = "deskclock_readAsBar";
const char* const kSpokenValueProperty = "deskclock_spokenValue";

// A control's interface that knows what the control shows, and tells the bus when that changes:
// once the current procedure has drawn (a face is cleared, then printed), at the pace of
// shownChangeDelay.
class ShownContent {
public:
    explicit ShownContent(QWidget* control) : control_(control) {
        wait_.setSingleShot(true);
        QObject::connect(&wait_, &QTimer::timeout, [this] { look(); });
    }
    virtual ~ShownContent() = default;
    ShownContent(const ShownContent&) = delete;
    ShownContent& operator=(const ShownContent&) = delete;

    // What the control shows, as a screen reader reads it.
    virtual QString shown() const = 0;

    void noteChange() {
        if (pending_ || wait_.isActive()) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            &wait_, [this] { look(); }, Qt::QueuedConnection);
    }
    // Called by the constructors of the final classes, which shown() needs.
    void remember() { told_ = shown(); }

protected:
    // The events for a change from `before` to `now`: a text update, unless the control says
    // otherwise.
    virtual void tell(const QString& before, const QString& now) {
        QAccessibleTextUpdateEvent event(control(), 0, before, now);
        QAccessible::updateAccessibility(&event);
    }
    QWidget* control() const { return control_; }

private:
    void look() {
        pending_ = false;
        const QString now = shown();
        // With no reader on the bus, Qt passes no event on: the content is only kept, so that a
        // reader who comes later is told the right change.
        if (!QAccessible::isActive()) {
            told_ = now;
            return;
        }
        const qint64 delay =
            shownChangeDelay(now != told_, since_.isValid() ? since_.elapsed() : -1);
        if (delay < 0) return;
        if (delay > 0) {
            wait_.start(static_cast<int>(delay));
            return;
        }
        tell(told_, now);
        told_ = now;
        since_.start();
    }

    QWidget* control_;
    QString told_;         // what the bus was last told the control shows
    QElapsedTimer since_;  // since then; invalid before the first telling
    QTimer wait_;          // the rest of the second, when a change came too soon
    bool pending_ = false;
};

// The text interface of a control whose text is read, not edited: no caret, no selection.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    virtual QString readText() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return readText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(readText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// A label: its name is the spoken name when it has one ("Hours"), else its text; its text is
// what it shows ("2").
class AccessibleLabel : public QAccessibleWidget, public ShownContent, public ReadOnlyText {
public:
    explicit AccessibleLabel(Label* label)
        : QAccessibleWidget(label, QAccessible::StaticText), ShownContent(label) {
        remember();
    }
    QString shown() const override { return label()->text(); }
    QString readText() const override { return shown(); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty()) return shown();
        if (t == QAccessible::Value) return shown();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

private:
    Label* label() const { return static_cast<Label*>(widget()); }
};

// A picture box: as a face, the text it has printed since it was cleared ("10:42:17 AM"); as a
// bar, the per cent of its width that is filled.
class AccessiblePicture : public QAccessibleWidget,
                          public ShownContent,
                          public ReadOnlyText,
                          public QAccessibleValueInterface {
public:
    explicit AccessiblePicture(PictureBox* picture)
        : QAccessibleWidget(picture, QAccessible::StaticText), ShownContent(picture) {
        remember();
    }
    QString shown() const override {
        return isBar() ? QStringLiteral("%1%").arg(percent()) : picture()->printedText();
    }
    QString readText() const override { return picture()->printedText(); }
    QAccessible::Role role() const override {
        return isBar() ? QAccessible::ProgressBar : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shown();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && !isBar())
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::ValueInterface && isBar())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

protected:
    void tell(const QString& before, const QString& now) override {
        if (!isBar()) return ShownContent::tell(before, now);
        QAccessibleValueChangeEvent event(control(), percent());
        QAccessible::updateAccessibility(&event);
    }

private:
    PictureBox* picture() const { return static_cast<PictureBox*>(widget()); }
    bool isBar() const { return picture()->property(kBarProperty).toBool(); }
    int percent() const {
        return static_cast<int>(std::lround(picture()->filledFraction() * 100.0));
    }
};

// The slider: its number as the value (0 to its maximum, settable), and the words for it, as
// given by setSpokenValue, as its text and value text. The number's change is told by the
// slider itself, at once; the words follow as a text update.
class AccessibleSlider : public QAccessibleWidget,
                         public ShownContent,
                         public ReadOnlyText,
                         public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(HScrollBar* slider)
        : QAccessibleWidget(slider, QAccessible::Slider), ShownContent(slider) {
        remember();
    }
    QString shown() const override {
        const QVariant words = slider()->property(kSpokenValueProperty);
        return words.isValid() ? words.toString() : QString::number(slider()->value());
    }
    QString readText() const override { return shown(); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shown();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    HScrollBar* slider() const { return static_cast<HScrollBar*>(widget()); }
};

// The form window: a frame named by its title.
class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(FormWindow* form) : QAccessibleWidget(form, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* controlsFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("platform::Label"))
        return new AccessibleLabel(static_cast<Label*>(object));
    if (className == QLatin1String("platform::PictureBox"))
        return new AccessiblePicture(static_cast<PictureBox*>(object));
    if (className == QLatin1String("platform::HScrollBar"))
        return new AccessibleSlider(static_cast<HScrollBar*>(object));
    if (className == QLatin1String("platform::FormWindow"))
        return new AccessibleForm(static_cast<FormWindow*>(object));
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(controlsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void readThroughOwnInterface(QWidget* control) {
    installAccessibleControls();
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void readAsBar(QWidget* pictureBox) {
    pictureBox->setProperty(kBarProperty, true);
    noteShownChange(pictureBox);
}

void setSpokenValue(QWidget* control, const QString& words) {
    control->setProperty(kSpokenValueProperty, words);
    noteShownChange(control);
}

void noteShownChange(QWidget* control) {
    if (auto* shown = dynamic_cast<ShownContent*>(QAccessible::queryAccessibleInterface(control)))
        shown->noteChange();
}

}  // namespace platform
