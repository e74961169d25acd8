#include "platform/time_up_announcer.h"

#include <QApplication>
#include <QWindow>

namespace platform {

TimeUpAnnouncer::TimeUpAnnouncer(DesktopNotification::BusConnector connectBus)
    : notification_(std::move(connectBus)) {}

void TimeUpAnnouncer::announce(QWidget& window, const QString& alarmName, bool soundMissing,
                               std::function<void()> stopAlarm) {
    window_ = &window;
    // Until the window is activated; an active window is left alone.
    QApplication::alert(&window);
    Notice shown = notice(alarmName, soundMissing);
    shown.image = window.windowIcon().pixmap(48).toImage();
    notification_.show(shown, std::move(stopAlarm));
}

void TimeUpAnnouncer::withdraw() {
    notification_.close();
    // Qt clears the hint by itself only when the window is activated; its own clearing slot is
    // the way to do it sooner.
    if (window_ && window_->windowHandle())
        QMetaObject::invokeMethod(window_->windowHandle(), "_q_clearAlert");
    window_ = nullptr;
}

Notice TimeUpAnnouncer::notice(const QString& alarmName, bool soundMissing) {
    const QString alarm = alarmName.isEmpty()
                              ? QStringLiteral("The alarm")
                              : QStringLiteral("The alarm \u201C%1\u201D").arg(alarmName);
    const QString body = soundMissing ? alarm + QStringLiteral(
                                                    " can't sound right now: there is "
                                                    "no sound output. It plays as soon "
                                                    "as there is one.")
                                      : alarm + QStringLiteral(" is playing.");
    return {QStringLiteral("Time is up"), body, QStringLiteral("Stop Alarm"), QImage()};
}

}  // namespace platform
