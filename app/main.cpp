#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/command_line.h"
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
    // Before the QApplication, which aborts without a display.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const app::CommandLine command = app::readCommandLine(
        arguments, [](const char* name) -> const char* { return std::getenv(name); });
    if (command.next == app::CommandLine::Next::Exit) {
        std::fputs(command.output.c_str(), stdout);
        std::fputs(command.errorLine.c_str(), stderr);
        return command.exitCode;
    }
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
