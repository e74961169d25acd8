/*
 * Takes the window out of its minimised state, keeping any other state, then shows, raises and
 * activates it.
 */
#include "platform/desktop/window_activation.h"

#include <QWidget>

namespace platform {

void raiseAndActivate(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace platform
