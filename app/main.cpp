#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "platform/desktop/desktop_session.h"
#include "platform/desktop/desktop_system.h"
#include "platform/log/categories.h"
#include "platform/threads/helper_thread.h"

namespace {

int runClock(int argc, char* argv[]) {
    platform::prepareDesktopSession();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskclock"));
    // Lets the desktop match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("deskclock"));
    // The program's own icon, the one it installs: no look-up in the icon themes at start-up.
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
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    platform::useProgramMessagePattern();
    const int code = runClock(argc, argv);
    // A helper still waiting for a hung sound server or bus daemon would hold up the libraries'
    // clean-up at exit (QtDBus waits for its connections): the program ends without it.
    if (platform::HelperThread::leftBehind() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
