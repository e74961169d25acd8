#include "app/form1.h"
#include "platform/text/basic_text.h"

namespace app {

// The slider sets the interval in whole minutes, shown as hours and minutes; moving it stops a
// running countdown.
void Form1::HScroll1_Change() {
    const std::int16_t v = HScroll1->Value();
    const double minutes = v;
    Label1->setCaption(platform::decimalText(platform::wholePart(minutes / 60)));
    Label2->setCaption(platform::decimalText(std::fmod(minutes, 60)));
    Label3->setCaption(platform::decimalText(0));
    SecondsLeft = static_cast<float>(v * 60.0);
    SecondsSet = SecondsLeft;
    if (TimerRunning == flagTrue) {
        TimerRunning = flagFalse;
        Picture1->Cls();
    }
    if (SecondsLeft == 0) {
        TimerRunning = flagFalse;
        Picture1->Cls();
    }
}

void Form1::HScroll1_Scroll() {
    HScroll1_Change();
}

// Start Timer.
void Form1::Command1_Click() {
    if (SecondsLeft == 0) {
        TimerRunning = flagFalse;
        MsgBox(QStringLiteral("Set timer to desired interval."));
        return;
    }
    if (AlarmCount == 0) {
        MsgBox(QStringLiteral("A minimum one MIDI file is required for the alarm list."));
        return;
    }
    if (AlarmFile.isEmpty()) {
        MsgBox(QStringLiteral("Select a MIDI alarm of yoiur choice"));
        return;
    }
    TimerRunning = flagTrue;
    // A new countdown counts on the seconds the clock face shows, also after the wall clock
    // was set: its labels then change with the face.
    system_.alignMilliseconds();
    const std::int64_t t = timeGetTime();
    EndSecond = platform::roundToInt32(static_cast<double>(t) / 1000.0 + SecondsLeft);
    Command4_Click();
}

// Stop Timer: everything back to zero; a playing alarm goes on.
void Form1::Command2_Click() {
    TimerRunning = flagFalse;
    Picture1->Cls();
    for (platform::Label* label : {Label1, Label2, Label3}) label->setCaption(QStringLiteral("0"));
    HScroll1->setValue(0);
}

}  // namespace app
