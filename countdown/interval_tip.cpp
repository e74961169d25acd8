#include "app/form1.h"
#include "platform/controls/accessible_controls.h"

namespace app {

// The slider's tooltip names the interval it holds, as "1 h 25 min"; screen readers say the same
// for its value.
void Form1::showIntervalTip() {
    const int minutes = HScroll1->Value();
    const int hours = minutes / 60;
    QString interval;
    if (hours == 0)
        interval = QStringLiteral("%1 min").arg(minutes % 60);
    else if (minutes % 60 == 0)
        interval = QStringLiteral("%1 h").arg(hours);
    else
        interval = QStringLiteral("%1 h %2 min").arg(hours).arg(minutes % 60);
    platform::setSpokenValue(HScroll1, interval);
    if (minutes == 0) interval = QStringLiteral("Drag to set the countdown, up to 12 h");
    HScroll1->setToolTip(interval + QStringLiteral("\nMoving it stops a running countdown"));
}

}  // namespace app
