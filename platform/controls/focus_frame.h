#pragma once

#include <QWidget>

namespace platform {

// The style's focus rectangle just inside the widget's edge, for controls the style leaves bare.
void drawFocusFrame(QWidget& widget);

}  // namespace platform
