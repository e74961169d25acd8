#include "app/form1.h"

namespace app {

// The desktop hears of an alarm that plays: a notification naming the interval and the list's
// entry, whose actions do what Stop Alarm does or start the countdown again, and the window's
// urgency hint.
void Form1::announceTimeUp() {
    if (AlarmPlaying != flagTrue) return;
    timeUpAnnounced_ = true;
    const QListWidgetItem* entry = List1->item(List1->ListIndex());
    system_.announceTimeUp(*this, {entry ? entry->text() : QString(), ranOut_.minutes,
                                   [this] { Command4_Click(); }, [this] { startAgain(); }});
}

void Form1::withdrawTimeUp() {
    if (!timeUpAnnounced_) return;
    timeUpAnnounced_ = false;
    system_.withdrawTimeUp();
}

}  // namespace app
