/*
 * Converts between twips and pixels by the primary screen's logical horizontal DPI. With no screen
 * or no positive DPI it uses 96, where a pixel is 15 twips.
 */
#include "platform/controls/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

float twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
}

int toPixels(float twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

float toTwips(double pixels) {
    return static_cast<float>(pixels * twipsPerPixel());
}

}  // namespace platform
