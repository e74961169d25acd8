#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/threads/helper_thread.h"

namespace platform {

class SessionApplication;

// One clock per user session. The first clock takes the name io.github.deskclock.DeskClock on the
// session bus and offers the freedesktop org.freedesktop.Application interface at
// /io/github/deskclock/DeskClock:
//   Activate(a{sv} platform-data)                       raises and activates the window
//   ActivateAction(s action, av parameter, a{sv} platform-data)
//     "countdown" [minutes] or [minutes, alarm name]   starts a countdown, as the window's
//                                                      controls would; a value the window can't
//                                                      take is answered with the error
//                                                      org.freedesktop.DBus.Error.InvalidArgs
//     "stop-alarm" []                                  presses Stop Alarm
//   Open(as uris, a{sv} platform-data)                 opens nothing
// A later start finds the name taken and hands its request to that clock instead of opening a
// window. With no session bus, or one whose daemon does not answer within a second, each start
// is a clock of its own, which is said once on standard error. No call waits long for the bus.
class SessionInstance {
public:
    using BusConnector = std::function<QDBusConnection()>;

    // What the running clock does when asked. `countdown` answers why it refused, or nothing.
    struct Handlers {
        std::function<void()> activate;
        std::function<QString(int minutes, const QString& alarmName)> countdown;
        std::function<void()> stopAlarm;
    };

    // What a later start asks of the running clock.
    struct Request {
        enum class Kind { Activate, Countdown, StopAlarm };
        Kind kind = Kind::Activate;
        int minutes = 0;
        QString alarmName;  // empty: the alarm chosen in the running clock
    };

    enum class Claim {
        First,  // this is the session's clock: it answers the requests of later starts
        Taken,  // another clock has the name: hand the request over to it
        Alone,  // no session bus to share: a clock of its own
    };

    struct HandOver {
        enum class Outcome {
            Done,      // the running clock took the request
            Refused,   // it can't take the values asked for, and changed nothing
            NoAnswer,  // it did not answer in time, or is gone
        };
        Outcome outcome = Outcome::NoAnswer;
        QString message;  // why refused, or why there was no answer
    };

    static const QString serviceName;  // io.github.deskclock.DeskClock
    static const QString objectPath;   // /io/github/deskclock/DeskClock

    explicit SessionInstance(BusConnector connectBus = &QDBusConnection::sessionBus);
    ~SessionInstance();
    SessionInstance(const SessionInstance&) = delete;
    SessionInstance& operator=(const SessionInstance&) = delete;

    // Offers the interface with `handlers`, then asks for the name without queueing for it. The
    // handlers run on this thread's event loop and must outlive this object.
    Claim claim(Handlers handlers);
    // After Taken: passes the request on; waits for the answer at most the call time-out.
    HandOver handOver(const Request& request);

    // How long a start waits for the bus daemon to connect, and for each call's answer.
    static constexpr std::chrono::milliseconds connectWait{1000};
    static constexpr std::chrono::milliseconds callTimeout{800};

private:
    std::optional<QDBusConnection> connect();

    BusConnector connectBus_;
    std::optional<QDBusConnection> bus_;
    std::unique_ptr<SessionApplication> application_;
    bool named_ = false;
    HelperThread helper_;  // last: waited for before the rest goes
};

}  // namespace platform
