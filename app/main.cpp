#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>

#include "app/form1.h"
#include "platform/desktop_system.h"

namespace {

// No window can keep itself above the others on a Wayland session; through XWayland it can.
// A platform the user chose is left alone.
void preferX11OnWayland() {
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (wayland && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// The clock repaints a few thousand pixels a second. Through shared memory each repaint waits for
// a round trip to the X server, which wakes a second thread; sent in the request it waits for
// nothing. A choice the user made is left alone.
void sendPixelsInRequests() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

}  // namespace

int main(int argc, char* argv[]) {
    preferX11OnWayland();
    sendPixelsInRequests();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskclock"));
    // Lets the desktop match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("deskclock"));
    // The program's own icon, the one it installs: looking it up in the icon themes cost about a
    // third of the start-up.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/deskclock-48.png"));
    icon.addFile(QStringLiteral(":/icons/deskclock-128.png"));
    QApplication::setWindowIcon(icon);

    bool ended = false;
    platform::DesktopSystem system([&ended] {
        ended = true;
        QCoreApplication::exit(0);
    });
    app::Form1 window(system);
    window.Load();
    if (ended) return 0;
    // The SoundFont loads once the window is up, off the window's thread.
    QTimer::singleShot(0, &window, [&system] { system.preloadSound(); });
    return QApplication::exec();
}
