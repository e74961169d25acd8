#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/desktop/desktop_notification.h"
#include "platform/system.h"

namespace platform {

// Tells the user that a countdown has run out wherever they are: a desktop notification naming
// the interval and the alarm, whose actions stop the alarm or start the same countdown again and
// whose plain click brings the window back, and the window's urgency hint (the window manager's
// demands-attention state), which the window manager shows on the task bar or pager.
class TimeUpAnnouncer {
public:
    using SoundCheck = std::function<bool()>;  // true while the alarm can't sound
    explicit TimeUpAnnouncer(
        DesktopNotification::BusConnector connectBus = &QDBusConnection::sessionBus);

    // While announced, the notification follows whether the alarm can sound, checked each second.
    void announce(QWidget& window, TimeUp timeUp, SoundCheck soundMissing);
    // The alarm has stopped: the notification goes and the hint is cleared.
    void withdraw();

    // The notification's text and actions for a countdown of `minutes` whose alarm is
    // `alarmName`, and whether it can sound right now. Without an interval there is no Again.
    static Notice notice(int minutes, const QString& alarmName, bool soundMissing);

private:
    void showNotice();
    void activateWindow();

    DesktopNotification notification_;
    QTimer soundWatch_;
    QPointer<QWidget> window_;
    TimeUp timeUp_;
    QImage icon_;
    SoundCheck soundMissing_;
};

}  // namespace platform
