/*
 * Keeps one clock per session through D-Bus. claim connects on a helper thread, with a time limit,
 * and offers a SessionApplication at objectPath. It then asks the bus daemon for serviceName and
 * answers First, Taken or Alone. A later start that finds the name taken sends its request to the
 * owner with handOver: Activate, or ActivateAction with countdown or stop-alarm, which run the
 * owner's handlers. The owner's refusals come back as InvalidArgs, and handOver reports them as
 * Refused.
 */
#include "platform/desktop/session_instance.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "platform/log/categories.h"

namespace platform {

const QString SessionInstance::serviceName = QStringLiteral("io.github.deskclock.DeskClock");
const QString SessionInstance::objectPath = QStringLiteral("/io/github/deskclock/DeskClock");

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
const QString kCountdown = QStringLiteral("countdown");
const QString kStopAlarm = QStringLiteral("stop-alarm");

// Calls to the bus daemon itself, which hands out the well-known names.
QDBusMessage busDaemonCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// RequestName's flag and answers, as the bus daemon numbers them.
constexpr uint kDoNotQueue = 4;
// Either answer means this connection holds the name; any other answer that is not an error makes
// claim return Taken.
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

// Every reason to run without a single clock per session is logged here with the same ending.
void sayAlone(const char* why) {
    qCWarning(lcDesktop, "%s: each start is a clock of its own", why);
}

// A value of an "av" parameter: the variant's content.
QVariant content(const QVariant& value) {
    // A QDBusVariant is unwrapped one level; any other value passes through as it is.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// A whole number of any of the bus's integer types.
std::optional<qlonglong> wholeNumber(const QVariant& value) {
    // Every integer type of the bus is accepted; Bool, Double, strings and anything else give
    // nullopt, and countdown then refuses.
    switch (value.typeId()) {
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return value.toLongLong();
        case QMetaType::ULongLong:
            // Saturates instead of wrapping to a negative value: 18446744073709551615 gives
            // 9223372036854775807.
            return value.toULongLong() >
                           static_cast<qulonglong>(std::numeric_limits<qlonglong>::max())
                       ? std::numeric_limits<qlonglong>::max()
                       : value.toLongLong();
        default:
            return std::nullopt;
    }
}

}  // namespace

// The object the running clock offers on the bus; each call runs on the thread it lives on.
class SessionApplication : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit SessionApplication(SessionInstance::Handlers handlers)
        : handlers_(std::move(handlers)) {}

public slots:
    // A second start asks the running clock to come forward; the platform data is not read.
    void Activate(const QVariantMap& /*platformData*/) {
        if (handlers_.activate) handlers_.activate();
    }

    void ActivateAction(const QString& action, const QVariantList& parameter,
                        const QVariantMap& /*platformData*/) {
        if (action == kStopAlarm) {
            if (handlers_.stopAlarm) handlers_.stopAlarm();
        } else if (action == kCountdown) {
            countdown(parameter);
        } else {
            // An unknown action gets InvalidArgs, which handOver reports as Refused.
            refuse(QStringLiteral("no action \u201C%1\u201D: the actions are countdown and "
                                  "stop-alarm")
                       .arg(action));
        }
    }

    // Does nothing but still answers, so a caller sees success.
    void Open(const QStringList& /*uris*/, const QVariantMap& /*platformData*/) {}

private:
    // [minutes] or [minutes, alarm name].
    void countdown(const QVariantList& parameter) {
        // An empty list gives no minutes, and a first element such as "5" or 2.5 gives none
        // either.
        const std::optional<qlonglong> minutes =
            parameter.isEmpty() ? std::nullopt : wholeNumber(content(parameter.first()));
        const QVariant name = parameter.size() > 1 ? content(parameter.at(1)) : QVariant();
        // For example [5] and [5, "Tea"] pass, while [5, 7], ["5"] and [5, "Tea", 1] are refused.
        if (!minutes || parameter.size() > 2 ||
            (name.isValid() && name.typeId() != QMetaType::QString)) {
            refuse(QStringLiteral(
                "countdown takes the minutes, a whole number, and may take an alarm's name"));
            return;
        }
        // Without a handler the call still succeeds and does nothing.
        if (!handlers_.countdown) return;
        // Far out of range stays out of range: the window says which values it takes.
        const auto whole = static_cast<int>(std::clamp<qlonglong>(
            *minutes, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        // The minutes were clamped to int first: 5000000000 becomes 2147483647. An empty answer
        // means accepted; anything else goes back to the caller as the reason.
        const QString why = handlers_.countdown(whole, name.toString());
        if (!why.isEmpty()) refuse(why);
    }

    // The bus sends this error in place of the usual empty reply; these slots reach it only while
    // answering a call.
    void refuse(const QString& why) { sendErrorReply(QDBusError::InvalidArgs, why); }

    SessionInstance::Handlers handlers_;
};

SessionInstance::SessionInstance(BusConnector connectBus) : connectBus_(std::move(connectBus)) {}

// The name goes with the connection at the latest; releasing it sooner waits for nothing.
SessionInstance::~SessionInstance() {
    // Without a connection nothing was offered and no name was asked for.
    if (!bus_) return;
    if (application_) bus_->unregisterObject(objectPath);
    if (named_) {
        QDBusMessage release = busDaemonCall(QStringLiteral("ReleaseName"));
        release << serviceName;
        // Queued without waiting for the daemon's answer.
        bus_->send(release);
    }
}

// Connecting waits for the bus daemon, which may hang: on a helper, waited for a while. One that
// comes later reaches nobody.
std::optional<QDBusConnection> SessionInstance::connect() {
    // Shared with the helper, so a helper that finishes after the wait gave up still writes to
    // live memory.
    struct Result {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<QDBusConnection> bus;
    };
    const auto result = std::make_shared<Result>();
    const bool started = helper_.start([result, connectBus = connectBus_] {
        const QDBusConnection bus = connectBus();
        std::lock_guard lock(result->mutex);
        result->bus = bus;
        result->done.notify_all();
    });
    if (!started) {
        sayAlone("no thread to connect to the session bus");
        return std::nullopt;
    }
    std::unique_lock lock(result->mutex);
    // The predicate also covers a helper that finished before the wait began, and spurious
    // wakeups.
    if (!result->done.wait_for(lock, connectWait, [&result] { return result->bus.has_value(); })) {
        // The helper is still inside connectBus here.
        helper_.leaveAtExit();
        sayAlone("the session bus does not answer");
        return std::nullopt;
    }
    // A connection comes back even when it failed; only isConnected tells.
    if (!result->bus->isConnected()) {
        qCDebug(lcDesktop, "session bus: %s", qUtf8Printable(result->bus->lastError().message()));
        sayAlone("no session bus");
        return std::nullopt;
    }
    return result->bus;
}

// The object is there before the name, so whoever finds the name finds the object.
SessionInstance::Claim SessionInstance::claim(Handlers handlers) {
    // handOver needs bus_, so claim must run first.
    bus_ = connect();
    if (!bus_) return Claim::Alone;
    application_ = std::make_unique<SessionApplication>(std::move(handlers));
    // Exports the public slots Activate, ActivateAction and Open as the interface's methods.
    if (!bus_->registerObject(objectPath, application_.get(), QDBusConnection::ExportAllSlots)) {
        application_.reset();
        sayAlone("the clock's object can't be offered on the session bus");
        return Claim::Alone;
    }
    QDBusMessage request = busDaemonCall(QStringLiteral("RequestName"));
    // With kDoNotQueue this connection is not queued for the name, so the answer is final.
    request << serviceName << kDoNotQueue;
    // Blocks without turning the event loop, for at most callTimeout.
    const QDBusMessage reply = bus_->call(request, QDBus::Block, int(callTimeout.count()));
    // An error reply has no arguments, so value(0) gives 0, which matches neither answer.
    const uint answer = reply.arguments().value(0).toUInt();
    if (reply.type() == QDBusMessage::ReplyMessage &&
        (answer == kPrimaryOwner || answer == kAlreadyOwner)) {
        named_ = true;
        return Claim::First;
    }
    // The name is someone else's, so the object is withdrawn.
    bus_->unregisterObject(objectPath);
    application_.reset();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCDebug(lcDesktop, "RequestName: %s", qUtf8Printable(reply.errorMessage()));
        sayAlone("the session bus gives the clock no name");
        return Claim::Alone;
    }
    // Another clock owns the name, so the request can be handed over to it.
    return Claim::Taken;
}

// The wait turns the event loop, so that a clock in the same process (a test's) can answer.
SessionInstance::HandOver SessionInstance::handOver(const Request& request) {
    if (!bus_) return {HandOver::Outcome::NoAnswer, QStringLiteral("no session bus")};
    // Addressed to the name, so the call reaches whichever connection owns it.
    const auto call = [](const QString& method) {
        return QDBusMessage::createMethodCall(serviceName, objectPath, kInterface, method);
    };
    QDBusMessage message;
    switch (request.kind) {
        case Request::Kind::Activate:
            message = call(QStringLiteral("Activate"));
            message << QVariantMap();
            break;
        case Request::Kind::Countdown: {
            // The name is added only when it is not empty, which matches countdown's [minutes] or
            // [minutes, name].
            QVariantList parameter{request.minutes};
            if (!request.alarmName.isEmpty()) parameter << request.alarmName;
            message = call(QStringLiteral("ActivateAction"));
            message << kCountdown << QVariant(parameter) << QVariantMap();
            break;
        }
        case Request::Kind::StopAlarm:
            message = call(QStringLiteral("ActivateAction"));
            message << kStopAlarm << QVariant(QVariantList()) << QVariantMap();
            break;
    }
    // Waits at most callTimeout.
    const QDBusMessage reply = bus_->call(message, QDBus::BlockWithGui, int(callTimeout.count()));
    if (reply.type() == QDBusMessage::ReplyMessage) return {HandOver::Outcome::Done, QString()};
    // Only InvalidArgs, the error refuse sends, counts as Refused. A timeout, a name with no owner
    // or any other error is NoAnswer, with its message.
    const bool refused = reply.errorName() == QDBusError::errorString(QDBusError::InvalidArgs);
    return {refused ? HandOver::Outcome::Refused : HandOver::Outcome::NoAnswer,
            reply.errorMessage()};
}

}  // namespace platform

#include "session_instance.moc"
