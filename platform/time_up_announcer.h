#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/desktop_notification.h"

namespace platform {

// Tells the user that a countdown has run out wherever they are: a desktop notification naming
// the alarm, whose action stops it, and the window's urgency hint (the window manager's
// demands-attention state), which the window manager shows on the task bar or pager.
class TimeUpAnnouncer {
public:
    explicit TimeUpAnnouncer(
        DesktopNotification::BusConnector connectBus = &QDBusConnection::sessionBus);

    void announce(QWidget& window, const QString& alarmName, bool soundMissing,
                  std::function<void()> stopAlarm);
    // The alarm has stopped: the notification goes and the hint is cleared.
    void withdraw();

    // The notification's text for an alarm, and whether it can sound right now.
    static Notice notice(const QString& alarmName, bool soundMissing);

private:
    DesktopNotification notification_;
    QPointer<QWidget> window_;
};

}  // namespace platform
