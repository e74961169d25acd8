#include "platform/controls/hscroll_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>
#include <cstdlib>

#include "platform/controls/accessible_controls.h"
#include "platform/controls/focus_frame.h"

namespace platform {
namespace {

// The slider is drawn by Qt's own Fusion style, whatever the desktop's: some styles draw a scroll
// bar as a thin overlay without arrows, which hides the slider's ends and its steps.
QStyle* sliderStyle() {
    static QStyle* const style = [] {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        fusion->setParent(qApp);
        return fusion;
    }();
    return style;
}

}  // namespace

HScrollBar::HScrollBar(QWidget* parent) : Control<QScrollBar>(Qt::Horizontal, parent) {
    setRange(0, 32767);
    setSingleStep(1);
    setPageStep(1);
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setStyle(sliderStyle());
    connect(this, &QAbstractSlider::valueChanged, this, &HScrollBar::Change);
    connect(this, &QAbstractSlider::sliderMoved, this, &HScrollBar::Scroll);
    readThroughOwnInterface(this);
}

void HScrollBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    event->accept();
}

// The style draws no focus mark on a scroll bar; keyboard users must see where they are.
void HScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (hasFocus()) drawFocusFrame(*this);
}

// A wheel turned while passing over the slider must not move it: that would stop a running
// countdown. Down and right add, as on Qt's scroll bars.
void HScrollBar::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    constexpr int kNotch = 120;
    const QPoint turned = event->angleDelta();
    wheelEighths_ += std::abs(turned.x()) > std::abs(turned.y()) ? turned.x() : turned.y();
    for (; wheelEighths_ <= -kNotch; wheelEighths_ += kNotch) triggerAction(SliderSingleStepAdd);
    for (; wheelEighths_ >= kNotch; wheelEighths_ -= kNotch) triggerAction(SliderSingleStepSub);
    event->accept();
}

}  // namespace platform
