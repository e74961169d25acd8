#pragma once

#include <QScrollBar>
#include <cstdint>

#include "platform/controls/control.h"

namespace platform {

// A horizontal scroll bar. Change comes when the value has changed (by the keys, a click, the end
// of a drag, a wheel, or a write of a different value); Scroll comes while the thumb is dragged,
// and Value then reads where the thumb is. The wheel moves it one small step a notch, and only
// while it has the keyboard focus.
class HScrollBar : public Control<QScrollBar> {
    Q_OBJECT

public:
    explicit HScrollBar(QWidget* parent);

    std::int16_t Value() const { return static_cast<std::int16_t>(sliderPosition()); }
    void setMax(std::int16_t max) { setMaximum(max); }
    void setLargeChange(std::int16_t step) { setPageStep(step); }

signals:
    void Change();
    void Scroll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int wheelEighths_ = 0;  // turned but less than a notch, in eighths of a degree
};

}  // namespace platform
