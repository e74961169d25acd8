#include <QColor>

#include "app/form1.h"
#include "platform/text/basic_text.h"

namespace app {

// The first half of every tick: the seconds left, from the clock rather than counted, so the
// countdown neither drifts nor loses time while the computer sleeps.
void Form1::countdownTick() {
    if (TimerRunning != flagTrue) return;
    const std::int64_t t = timeGetTime();
    SecondsLeft =
        static_cast<float>(platform::wholePart(EndSecond - static_cast<double>(t) / 1000.0));
    if (SecondsLeft <= 0 || SecondsSet <= 0) {
        // Expiry: the window comes back, the countdown resets and the alarm plays.
        ranOut_ = {HScroll1->Value(), List1->ListIndex()};
        setWindowState(0);
        TimerRunning = flagFalse;
        Picture1->Cls();
        HScroll1->setValue(0);
        Command3_Click();
        announceTimeUp();
        return;
    }
    const auto hours = static_cast<float>(platform::wholePart(SecondsLeft / 3600.0));
    const auto minutes =
        static_cast<float>(platform::wholePart((SecondsLeft - hours * 3600.0) / 60.0));
    Label1->setCaption(platform::decimalText(hours));
    Label2->setCaption(platform::decimalText(minutes));
    Label3->setCaption(platform::decimalText(platform::roundToInt32(SecondsLeft) % 60));
    const auto elapsed = static_cast<float>(1.0 - static_cast<double>(SecondsLeft) / SecondsSet);
    const float width = Picture1->Width();
    const float height = Picture1->Height();
    const QColor darkRed(128, 0, 0);
    Picture1->Line(platform::lineFilledBox, 0, 0,
                   static_cast<float>(width * static_cast<double>(elapsed)), height, darkRed);
}

}  // namespace app
