#include "platform/desktop/desktop_notification.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <utility>

#include "platform/log/categories.h"

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Notify's actions: each key followed by its label.
QStringList actionList(const QList<NoticeAction>& actions) {
    QStringList list;
    for (const NoticeAction& action : actions) list << action.key << action.label;
    return list;
}

// The pixels of the "image-data" hint: 8-bit RGBA rows, sent with the notice so that the service
// needs no icon theme to show the program's icon.
struct ImageData {
    QImage rgba;
};

}  // namespace
}  // namespace platform

Q_DECLARE_METATYPE(platform::ImageData)

namespace platform {
namespace {

QDBusArgument& operator<<(QDBusArgument& out, const ImageData& image) {
    const QImage& rgba = image.rgba;
    out.beginStructure();
    out << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(rgba.constBits()),
                      static_cast<qsizetype>(rgba.sizeInBytes()));
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ImageData&) {
    return in;  // never read
}

}  // namespace

DesktopNotification::DesktopNotification(BusConnector connectBus)
    : connectBus_(std::move(connectBus)), handover_(std::make_shared<Handover>()) {
    handover_->receiver = this;
}

// A connection still being made is waited for briefly (helper_); one that hangs is left to end
// by itself, and its answer then reaches nobody.
DesktopNotification::~DesktopNotification() {
    {
        std::lock_guard lock(handover_->mutex);
        handover_->receiver = nullptr;
    }
    if (shownId_ != 0) sendClose(shownId_);
}

void DesktopNotification::show(const Notice& notice, ActionHandlers onAction) {
    // Also when the user has dismissed it: the same notice is not shown again.
    const bool sent = wantedSerial_ != 0 && wanted_ == notice;
    wanted_ = notice;
    onAction_ = std::move(onAction);
    if (sent) return;
    switch (state_) {
        case Bus::Unknown:
            connectInBackground();
            break;
        case Bus::Up:
            sendNotify();
            break;
        case Bus::Connecting:  // shown once connected
        case Bus::Down:
            break;
    }
}

void DesktopNotification::close() {
    wanted_.reset();
    onAction_.clear();
    wantedSerial_ = 0;
    if (shownId_ != 0) sendClose(shownId_);
    shownId_ = 0;
}

// Connecting waits for the bus daemon, which may hang: never on the caller's thread. The helper
// holds the connector and the handover, never this object, which may go before it ends.
void DesktopNotification::connectInBackground() {
    state_ = Bus::Connecting;
    const bool started = helper_.start([handover = handover_, connectBus = connectBus_] {
        const QDBusConnection bus = connectBus();
        std::lock_guard lock(handover->mutex);
        if (DesktopNotification* receiver = handover->receiver) {
            QMetaObject::invokeMethod(
                receiver, [receiver, bus] { receiver->busReady(bus); }, Qt::QueuedConnection);
        }
    });
    if (!started) {
        state_ = Bus::Down;
        sayOnce(QStringLiteral("no thread to connect to the session bus"));
    }
}

void DesktopNotification::busReady(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        state_ = Bus::Down;
        sayOnce(QStringLiteral("no session bus (%1)").arg(bus.lastError().message()));
        return;
    }
    bus_ = bus;
    // Any sender: naming the service would make QtDBus look up its owner, a call that waits.
    bus_->connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    bus_->connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    // A service that reads the body as markup needs "&", "<" and ">" escaped.
    auto* watcher =
        new QDBusPendingCallWatcher(bus_->asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answered) {
                const QDBusPendingReply<QStringList> capabilities = *answered;
                answered->deleteLater();
                markup_ = !capabilities.isError() &&
                          capabilities.value().contains(QStringLiteral("body-markup"));
                state_ = Bus::Up;
                if (wanted_) sendNotify();
            });
}

void DesktopNotification::sendNotify() {
    if (notifying_) {
        notifyAgain_ = true;
        return;
    }
    static const QMetaType imageType = qDBusRegisterMetaType<ImageData>();  // once, when needed
    Q_UNUSED(imageType);
    QDBusMessage notify = call(QStringLiteral("Notify"));
    QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(2))},  // critical
        {QStringLiteral("desktop-entry"), QStringLiteral("deskclock")},
        {QStringLiteral("category"), QStringLiteral("x-deskclock.alarm")},
    };
    if (!wanted_->image.isNull())
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(
                         ImageData{wanted_->image.convertToFormat(QImage::Format_RGBA8888)}));
    notify << QStringLiteral("deskclock") << shownId_ << QStringLiteral("deskclock")
           << wanted_->summary << (markup_ ? wanted_->body.toHtmlEscaped() : wanted_->body)
           << actionList(wanted_->actions) << hints
           << 0;  // never expires: the alarm plays until it is stopped
    const std::uint64_t serial = ++serial_;
    wantedSerial_ = serial;
    sent_ = wanted_;
    notifying_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial](QDBusPendingCallWatcher* answered) {
                notifyAnswered(serial, answered);
                answered->deleteLater();
            });
}

// A notice taken back while its Notify was on its way goes at once; a change that waited for the
// answer goes now, in place of the notice answered.
void DesktopNotification::notifyAnswered(std::uint64_t serial, QDBusPendingCallWatcher* call) {
    notifying_ = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        if (serial == wantedSerial_)
            sayOnce(QStringLiteral("no notification service answered (%1)")
                        .arg(reply.error().message()));
    } else if (const uint id = reply.value(); serial == wantedSerial_) {
        shownId_ = id;
    } else if (id != shownId_) {
        sendClose(id);
    }
    if (std::exchange(notifyAgain_, false) && wanted_ &&
        (serial != wantedSerial_ || wanted_ != sent_))
        sendNotify();
}

void DesktopNotification::sendClose(uint id) {
    QDBusMessage closing = call(QStringLiteral("CloseNotification"));
    closing << id;
    bus_->send(closing);  // the answer tells nothing we act on
}

void DesktopNotification::actionInvoked(uint id, const QString& actionKey) {
    if (id == 0 || id != shownId_) return;
    const auto handler = onAction_.find(actionKey);
    if (handler == onAction_.end() || !handler->second) return;
    const std::function<void()> action = handler->second;  // the action may close the notice
    action();
}

void DesktopNotification::notificationClosed(uint id, uint /*reason*/) {
    if (id != 0 && id == shownId_) shownId_ = 0;
}

void DesktopNotification::sayOnce(const QString& why) {
    if (!said_.firstTime("notification")) return;
    qCWarning(lcDesktop, "no desktop notification: %s; time up shows in the window only",
              qUtf8Printable(why));
}

}  // namespace platform
