/*
 * Shows and withdraws the time-up notice. announce stores the window, the countdown's callbacks,
 * the icon and the sound check, sets the urgency hint and shows the notice. After that, a
 * one-second timer rebuilds the notice so its body follows whether the alarm can sound. withdraw
 * stops that timer, closes the notice, clears the hint and drops everything announce stored.
 */
#include "platform/desktop/time_up_announcer.h"

#include <QApplication>
#include <QWindow>

#include "platform/desktop/window_activation.h"
#include "platform/time/interval_text.h"

namespace platform {

namespace {

const QString kStop = QStringLiteral("stop");
const QString kAgain = QStringLiteral("again");
const QString kDefault = QStringLiteral("default");  // a plain click on the notice

// "25 min are up", "1 h is up".
QString summary(int minutes) {
    // Zero or negative minutes have no interval to name, so 0 gives "Time is up".
    if (minutes <= 0) return QStringLiteral("Time is up");
    // 60 reads as one hour and takes "is", as in "1 h is up"; 25 gives "25 min are up".
    const bool one = minutes == 1 || minutes == 60;
    return intervalText(minutes) + (one ? QStringLiteral(" is up") : QStringLiteral(" are up"));
}

}  // namespace

TimeUpAnnouncer::TimeUpAnnouncer(DesktopNotification::BusConnector connectBus)
    : notification_(std::move(connectBus)) {
    soundWatch_.setInterval(1000);
    // notification_ is the context object, so this connection ends if notification_ is destroyed;
    // each tick calls showNotice.
    QObject::connect(&soundWatch_, &QTimer::timeout, &notification_, [this] { showNotice(); });
}

void TimeUpAnnouncer::announce(QWidget& window, TimeUp timeUp, SoundCheck soundMissing) {
    window_ = &window;
    timeUp_ = std::move(timeUp);
    // A 48-pixel copy of the icon, taken once per announce and attached to every notice shown
    // after it.
    icon_ = window.windowIcon().pixmap(48).toImage();
    soundMissing_ = std::move(soundMissing);
    // Until the window is activated; an active window is left alone.
    QApplication::alert(&window);
    showNotice();
    soundWatch_.start();
}

// The same notice again sends nothing.
void TimeUpAnnouncer::showNotice() {
    // With no sound check given, the alarm counts as able to sound.
    Notice shown = notice(timeUp_.minutes, timeUp_.alarmName, soundMissing_ && soundMissing_());
    shown.image = icon_;
    // kAgain is mapped even when notice() leaves out the Again action for a countdown without
    // minutes.
    notification_.show(shown, {{kStop, timeUp_.stopAlarm},
                               {kAgain, timeUp_.again},
                               {kDefault, [this] { activateWindow(); }}});
}

void TimeUpAnnouncer::activateWindow() {
    if (window_) raiseAndActivate(*window_);
}

void TimeUpAnnouncer::withdraw() {
    soundWatch_.stop();
    notification_.close();
    // Qt clears the hint by itself only when the window is activated; its own clearing slot is
    // the way to do it sooner.
    if (window_ && window_->windowHandle())
        QMetaObject::invokeMethod(window_->windowHandle(), "_q_clearAlert");
    // With window_ cleared, a plain click on a notice that arrives late activates nothing.
    window_ = nullptr;
    soundMissing_ = nullptr;
    timeUp_ = TimeUp();
}

Notice TimeUpAnnouncer::notice(int minutes, const QString& alarmName, bool soundMissing) {
    const QString alarm = alarmName.isEmpty()
                              ? QStringLiteral("The alarm")
                              : QStringLiteral("The alarm \u201C%1\u201D").arg(alarmName);
    // For example, "Tea" with sound missing gives "The alarm “Tea” can't sound right now: …".
    const QString body = soundMissing ? alarm + QStringLiteral(
                                                    " can't sound right now: there is "
                                                    "no sound output. It plays as soon "
                                                    "as there is one.")
                                      : alarm + QStringLiteral(" is playing.");
    QList<NoticeAction> actions{{kStop, QStringLiteral("Stop Alarm")}};
    if (minutes > 0) actions.append({kAgain, QStringLiteral("Again")});
    actions.append({kDefault, QStringLiteral("Show the clock")});
    // The image stays empty here; showNotice fills in the window icon.
    return {summary(minutes), body, actions, QImage()};
}

}  // namespace platform
