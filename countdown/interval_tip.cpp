#include "app/form1.h"
#include "platform/time/interval_text.h"

namespace app {

// The slider's tooltip names the interval it holds, as "1 h 25 min".
void Form1::showIntervalTip() {
    const int minutes = HScroll1->Value();
    const QString interval = minutes == 0 ? QStringLiteral("Drag to set the countdown, up to 12 h")
                                          : platform::intervalText(minutes);
    HScroll1->setToolTip(interval + QStringLiteral("\nMoving it stops a running countdown"));
}

}  // namespace app
