#include "app/form1.h"

namespace app {

// The desktop hears of an alarm that plays: a notification naming the list's entry, whose
// action does what Stop Alarm does, and the window's urgency hint.
void Form1::announceTimeUp() {
    if (AlarmPlaying != flagTrue) return;
    timeUpAnnounced_ = true;
    const QListWidgetItem* entry = List1->item(List1->ListIndex());
    system_.announceTimeUp(*this, entry ? entry->text() : QString(), [this] { Command4_Click(); });
}

void Form1::withdrawTimeUp() {
    if (!timeUpAnnounced_) return;
    timeUpAnnounced_ = false;
    system_.withdrawTimeUp();
}

}  // namespace app
