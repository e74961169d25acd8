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
#include "platform/desktop/session_instance.h"
#include "platform/desktop/window_activation.h"
#include "platform/log/categories.h"
#include "platform/threads/helper_thread.h"

namespace {

using platform::SessionInstance;

SessionInstance::Request handedOver(const app::CommandLine& command) {
    SessionInstance::Request request;
    if (command.request == app::CommandLine::Request::Countdown) {
        request.kind = SessionInstance::Request::Kind::Countdown;
        request.minutes = command.minutes;
        request.alarmName = QString::fromStdString(command.alarmName);
    } else if (command.request == app::CommandLine::Request::StopAlarm) {
        request.kind = SessionInstance::Request::Kind::StopAlarm;
    }
    return request;
}

// What the command line asks of this clock, once its window is up and its list read.
void carryOut(const app::CommandLine& command, app::Form1& window) {
    if (command.request == app::CommandLine::Request::StopAlarm) window.Command4_Click();
    if (command.request != app::CommandLine::Request::Countdown) return;
    const QString refused = window.startCountdownFromDesktop(
        command.minutes, QString::fromStdString(command.alarmName));
    if (!refused.isEmpty()) std::fprintf(stderr, "deskclock: %s\n", qUtf8Printable(refused));
}

int runClock(int argc, char* argv[], const app::CommandLine& command) {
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
    // One clock a session: a later start hands its request to the first and ends.
    SessionInstance instance;
    const SessionInstance::Claim claim =
        instance.claim({[&window] { platform::raiseAndActivate(window); },
                        [&window](int minutes, const QString& alarm) {
                            return window.startCountdownFromDesktop(minutes, alarm);
                        },
                        [&window] { window.Command4_Click(); }});
    if (claim == SessionInstance::Claim::Taken) {
        const SessionInstance::HandOver handed = instance.handOver(handedOver(command));
        if (handed.outcome == SessionInstance::HandOver::Outcome::Done) return 0;
        if (handed.outcome == SessionInstance::HandOver::Outcome::Refused) {
            std::fprintf(stderr, "deskclock: %s\n", qUtf8Printable(handed.message));
            return 2;
        }
        // The running clock did not answer: this one is a clock of its own.
    }
    window.Load();
    if (ended) return 0;
    carryOut(command, window);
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
    const int code = runClock(argc, argv, command);
    // A helper still waiting for a hung sound server or bus daemon would hold up the libraries'
    // clean-up at exit (QtDBus waits for its connections): the program ends without it.
    if (platform::HelperThread::leftBehind() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
