#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/log/said_once.h"
#include "platform/threads/helper_thread.h"

class QDBusPendingCallWatcher;

namespace platform {

// One of a notice's actions: the key the service sends back and the label it shows. The key
// "default" is a plain click on the notice itself.
struct NoticeAction {
    QString key;
    QString label;
    bool operator==(const NoticeAction&) const = default;
};

// What a notification says, its actions in the order shown, and its image (the program's icon).
struct Notice {
    QString summary;
    QString body;
    QList<NoticeAction> actions;
    QImage image;
    bool operator==(const Notice&) const = default;
};

// One notification at a time through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), with its actions. The caller's thread never
// waits for the bus: the connection is made on a helper thread and every call is asynchronous.
// One Notify is on its way at a time: a change meanwhile is sent, with the id, once it is
// answered, so a slow or hung service never ends up showing two notices.
// Without a bus or a service nothing is shown, and that is said once. The body is plain text.
class DesktopNotification : public QObject {
    Q_OBJECT

public:
    using BusConnector = std::function<QDBusConnection()>;
    // What each action's key runs.
    using ActionHandlers = std::map<QString, std::function<void()>>;
    explicit DesktopNotification(BusConnector connectBus = &QDBusConnection::sessionBus);
    ~DesktopNotification() override;

    // Shows the notice in place of the one shown, unless it is the same; when the user picks one of
    // its actions, the handler of that action's key runs.
    void show(const Notice& notice, ActionHandlers onAction);
    // Takes the notice back, also one whose showing the service has not answered yet.
    void close();

private:
    enum class Bus { Unknown, Connecting, Up, Down };
    void connectInBackground();
    void busReady(const QDBusConnection& bus);
    void sendNotify();
    void notifyAnswered(std::uint64_t serial, QDBusPendingCallWatcher* call);
    void sendClose(uint id);
    void sayOnce(const QString& why);

private slots:
    // From the service's signals (QtDBus connects them by name).
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    // What the connecting helper hands its connection to, while this object lives.
    struct Handover {
        std::mutex mutex;
        DesktopNotification* receiver = nullptr;
    };

    BusConnector connectBus_;
    std::shared_ptr<Handover> handover_;
    Bus state_ = Bus::Unknown;
    std::optional<QDBusConnection> bus_;
    std::optional<Notice> wanted_;  // the notice that should be on screen
    std::optional<Notice> sent_;    // the notice of the last Notify
    ActionHandlers onAction_;
    std::uint64_t serial_ = 0;        // counts the Notify calls sent
    std::uint64_t wantedSerial_ = 0;  // the Notify whose notice should show; 0: none
    uint shownId_ = 0;                // the service's id of the notice on screen; 0: none
    bool notifying_ = false;          // a Notify is on its way and not answered yet
    bool notifyAgain_ = false;        // the wanted notice changed while it was on its way
    bool markup_ = false;             // the service reads the body as markup
    SaidOnce said_;
    HelperThread helper_;  // last: waited for before the rest goes
};

}  // namespace platform
