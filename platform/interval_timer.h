#pragma once

#include <QTimer>

namespace platform {

// Raises timeout every Interval milliseconds while enabled. Precise, so the ticks of a clock that
// shows seconds don't wander by tens of milliseconds.
class IntervalTimer : public QTimer {
    Q_OBJECT

public:
    explicit IntervalTimer(QObject* parent) : QTimer(parent) { setTimerType(Qt::PreciseTimer); }

    bool Enabled() const { return isActive(); }
    void setEnabled(bool on) {
        if (!on)
            stop();
        else if (!isActive())
            start();
    }
};

}  // namespace platform
