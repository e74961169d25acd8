#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/desktop/desktop_notification.h"

namespace platform {

// Tells the user that a countdown has run out wherever they are: a desktop notification naming
// the alarm, whose action stops it, and the window's urgency hint (the window manager's
// demands-attention state), which the window manager shows on the task bar or pager.
class TimeUpAnnouncer {
public:
    using SoundCheck = std::function<bool()>;  // true while the alarm can't sound
    explicit TimeUpAnnouncer(
        DesktopNotification::BusConnector connectBus = &QDBusConnection::sessionBus);

    // While announced, the notification follows whether the alarm can sound, checked each second.
    void announce(QWidget& window, const QString& alarmName, SoundCheck soundMissing,
                  std::function<void()> stopAlarm);
    // The alarm has stopped: the notification goes and the hint is cleared.
    void withdraw();

    // The notification's text for an alarm, and whether it can sound right now.
    static Notice notice(const QString& alarmName, bool soundMissing);

private:
    void showNotice();

    DesktopNotification notification_;
    QTimer soundWatch_;
    QPointer<QWidget> window_;
    QString alarmName_;
    QImage icon_;
    SoundCheck soundMissing_;
    std::function<void()> stopAlarm_;
};

}  // namespace platform
