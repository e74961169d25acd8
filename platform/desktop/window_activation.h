#pragma once

class QWidget;

namespace platform {

// Brings the window back to the user: shown, out of its minimised state, raised and activated.
// The window manager may refuse to move the focus, and then marks the window instead.
void raiseAndActivate(QWidget& window);

}  // namespace platform
