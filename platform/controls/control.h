#pragma once

#include <QRectF>
#include <QWidget>

#include "platform/controls/twips.h"

namespace platform {

// A widget placed and measured in twips, relative to its container.
// Pixels are whole, so a twips value may not survive the trip through them; the last value given
// is read back for as long as the widget keeps the pixel size it produced.
template <class QtWidget>
class Control : public QtWidget {
public:
    using QtWidget::QtWidget;

    void Move(float left, float top, float width, float height) {
        twips_ = QRectF(left, top, width, height);
        QtWidget::setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }

    float Left() const { return read(twips_.left(), QtWidget::x()); }
    float Top() const { return read(twips_.top(), QtWidget::y()); }
    float Width() const { return read(twips_.width(), QtWidget::width()); }
    float Height() const { return read(twips_.height(), QtWidget::height()); }

private:
    float read(double given, int pixels) const {
        const bool kept = placed() && pixels == toPixels(static_cast<float>(given));
        return kept ? static_cast<float>(given) : toTwips(pixels);
    }
    bool placed() const { return twips_.isValid(); }

    QRectF twips_;  // invalid until Move
};

}  // namespace platform
