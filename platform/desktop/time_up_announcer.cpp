#include "platform/desktop/time_up_announcer.h"

#include <QApplication>
#include <QWindow>

namespace platform {

TimeUpAnnouncer::TimeUpAnnouncer(DesktopNotification::BusConnector connectBus)
    : notification_(std::move(connectBus)) {
    soundWatch_.setInterval(1000);
    QObject::connect(&soundWatch_, &QTimer::timeout, &notification_, [this] { showNotice(); });
}

void TimeUpAnnouncer::announce(QWidget& window, const QString& alarmName, SoundCheck soundMissing,
                               std::function<void()> stopAlarm) {
    window_ = &window;
    alarmName_ = alarmName;
    icon_ = window.windowIcon().pixmap(48).toImage();
    soundMissing_ = std::move(soundMissing);
    stopAlarm_ = std::move(stopAlarm);
    // Until the window is activated; an active window is left alone.
    QApplication::alert(&window);
    showNotice();
    soundWatch_.start();
}

// The same notice again sends nothing.
void TimeUpAnnouncer::showNotice() {
    Notice shown = notice(alarmName_, soundMissing_ && soundMissing_());
    shown.image = icon_;
    notification_.show(shown, stopAlarm_);
}

void TimeUpAnnouncer::withdraw() {
    soundWatch_.stop();
    notification_.close();
    // Qt clears the hint by itself only when the window is activated; its own clearing slot is
    // the way to do it sooner.
    if (window_ && window_->windowHandle())
        QMetaObject::invokeMethod(window_->windowHandle(), "_q_clearAlert");
    window_ = nullptr;
    soundMissing_ = nullptr;
    stopAlarm_ = nullptr;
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
