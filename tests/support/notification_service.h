#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

// Sends a call on a connection and waits up to 5 s for its answer; true when it was answered
// without an error. Each connection's messages arrive in the order it sent them, and the answers
// it gets are handled in the order they came: once this is answered, so is everything sent on the
// connection before it that the other side answers at once.
inline bool answeredOn(const QDBusConnection& bus, const QDBusMessage& call) {
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    bool done = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 5000) && !watcher.isError();
}

// A stand-in for the desktop's notification service on the test's own session bus: it records
// what it is asked, answers Notify with a new id (or holds the answer, like a service that
// hangs), and sends the signals a real one sends. Its settle() is the tests' barrier: what holds
// after it holds for good, as long as nobody acts.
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
    QStringList calls;  // the members the program called, in order (settle()'s own not counted)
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
    // Waits until the program, on its connection `program`, and this service have nothing on their
    // way to each other; false when one of them did not answer within 5 s. A Ping to the program's
    // connection is answered after the signals sent before it have reached the program, and a
    // call on the program's connection after what the program sent before it has been taken here.
    // Such round trips go on until two in a row bring no new call: what the program sends on the
    // answers it had meanwhile is here too. Notify answers held stay held.
    bool settle(const QDBusConnection& program = QDBusConnection::sessionBus()) {
        if (!answeredOn(bus_,
                        QDBusMessage::createMethodCall(program.baseService(), QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping"))))
            return false;
        for (int quiet = 0, round = 0; quiet < 2; ++round) {
            const qsizetype before = calls.size();
            if (round == 10 ||
                !answeredOn(program, QDBusMessage::createMethodCall(
                                         QStringLiteral("org.freedesktop.Notifications"),
                                         QStringLiteral("/org/freedesktop/Notifications"),
                                         QStringLiteral("org.freedesktop.Notifications"),
                                         QStringLiteral("GetServerInformation"))))
                return false;
            quiet = calls.size() == before ? quiet + 1 : 0;
        }
        return true;
    }
    // What a user's click on the notice's action sends.
    void invoke(uint id, const QString& actionKey) { emit ActionInvoked(id, actionKey); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout, const QDBusMessage& message) {
        calls << QStringLiteral("Notify");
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
        calls << QStringLiteral("CloseNotification");
        closed.append(id);
        emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() {
        calls << QStringLiteral("GetCapabilities");
        return capabilities;
    }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("deskclock tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    QList<QDBusMessage> held_;
    uint lastId_ = 0;
    bool registered_ = false;
};
