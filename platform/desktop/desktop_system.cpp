#include "platform/desktop/desktop_system.h"

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>

#include "platform/controls/owned_message_box.h"
#include "platform/controls/twips.h"

namespace platform {

DesktopSystem::DesktopSystem(std::function<void()> endProgram)
    : sound_(QApplication::applicationDirPath()), endProgram_(std::move(endProgram)) {}

std::int32_t DesktopSystem::sendMciString(std::string_view command, std::span<char> reply) {
    return sound_.sendString(command, reply);
}

bool DesktopSystem::soundOutputMissing() {
    return sound_.outputMissing();
}

// The boot-time clock keeps counting while the computer sleeps, so a countdown that spans a
// suspend ends on time; its seconds are lined up with the wall clock's, on which the ticks fall.
std::int64_t DesktopSystem::milliseconds() {
    return clock_.milliseconds();
}

void DesktopSystem::alignMilliseconds() {
    clock_.align();
}

QDateTime DesktopSystem::localNow() {
    return QDateTime::currentDateTime();
}

QString DesktopSystem::programFolder() {
    return QApplication::applicationDirPath();
}

QString DesktopSystem::userAlarmFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/deskclock/alarms");
}

float DesktopSystem::screenWidthTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? toTwips(screen->geometry().width()) : 0.0F;
}

// Owned by the window, the box is transient for it: the window manager stacks it above the
// window, which is kept above others. Without an owner it went below.
void DesktopSystem::messageBox(QWidget& owner, const QString& text) {
    showOwnedMessageBox(owner, QApplication::applicationName(), text);
}

void DesktopSystem::announceTimeUp(QWidget& window, TimeUp timeUp) {
    timeUp_.announce(window, std::move(timeUp), [this] { return soundOutputMissing(); });
}

void DesktopSystem::withdrawTimeUp() {
    timeUp_.withdraw();
}

void DesktopSystem::end() {
    endProgram_();
}

}  // namespace platform
