#pragma once

#include <QTimer>

namespace platform {

// Raises Timer every Interval milliseconds while enabled. Precise, so the ticks of a clock that
// shows seconds don't wander by tens of milliseconds.
class IntervalTimer : public QTimer {
    Q_OBJECT

public:
    explicit IntervalTimer(QObject* parent) : QTimer(parent) {
        setTimerType(Qt::PreciseTimer);
        // Qt holds a timer's next event until its handler returns, and a handler that shows a
        // modal box returns only when the box closes. Raised from a posted event instead, the
        // next tick comes inside such a box too.
        connect(
            this, &QTimer::timeout, this,
            [this] {
                if (isActive()) emit Timer();
            },
            Qt::QueuedConnection);
    }

    bool Enabled() const { return isActive(); }
    void setEnabled(bool on) {
        if (!on)
            stop();
        else if (!isActive())
            start();
    }

signals:
    void Timer();
};

}  // namespace platform
