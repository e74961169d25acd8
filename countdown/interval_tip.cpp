#include "app/form1.h"
#include "platform/controls/accessible_controls.h"
#include "platform/time/interval_text.h"

namespace app {

// The slider's tooltip names the interval it holds, as "1 h 25 min"; screen readers say the same
// for its value.
void Form1::showIntervalTip() {
    const int minutes = HScroll1->Value();
    const QString interval = platform::intervalText(minutes);
    platform::setSpokenValue(HScroll1, minutes == 0 ? QStringLiteral("0 min") : interval);
    const QString tip =
        minutes == 0 ? QStringLiteral("Drag to set the countdown, up to 12 h") : interval;
    HScroll1->setToolTip(tip + QStringLiteral("\nMoving it stops a running countdown"));
}

}  // namespace app
