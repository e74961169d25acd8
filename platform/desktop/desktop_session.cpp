#include "platform/desktop/desktop_session.h"

#include <QByteArray>
#include <QString>

namespace platform {

namespace {

// No window can keep itself above the others on a Wayland session; through XWayland it can.
void preferX11OnWayland() {
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (wayland && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// The clock repaints a few thousand pixels a second. Through shared memory each repaint waits for
// a round trip to the X server, which wakes a second thread; sent in the request it waits for
// nothing.
void sendPixelsInRequests() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

}  // namespace

void prepareDesktopSession() {
    preferX11OnWayland();
    sendPixelsInRequests();
}

}  // namespace platform
