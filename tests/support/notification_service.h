#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A stand-in for the desktop's notification service on the test's own session bus: it records
// what it is asked, answers Notify with a new id (or holds the answer, like a service that
// hangs), and sends the signals a real one sends.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notified {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };
    QList<Notified> notified;
    QList<uint> closed;
    bool holdAnswers = false;  // Notify is not answered until answerHeld()
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

    NotificationService()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("notification-service"))) {
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        registered_ = bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationService() override {
        bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    bool registered() const { return registered_; }

    void answerHeld() {
        for (const QDBusMessage& call : held_) bus_.send(call.createReply(++lastId_));
        held_.clear();
    }
    // What a user's click on the notice's action sends.
    void invoke(uint id, const QString& actionKey) { emit ActionInvoked(id, actionKey); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout, const QDBusMessage& message) {
        notified.append(
            {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        if (holdAnswers) {
            message.setDelayedReply(true);
            held_.append(message);
            return 0;
        }
        return replacesId != 0 ? replacesId : ++lastId_;
    }
    void CloseNotification(uint id) {
        closed.append(id);
        emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() { return capabilities; }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    QList<QDBusMessage> held_;
    uint lastId_ = 0;
    bool registered_ = false;
};
