#include <utility>

#include "app/form1.h"
#include "platform/basic_text.h"

namespace app {

// Play Alarm: the chosen alarm, from its start, after stopping whatever plays.
void Form1::Command3_Click() {
    QString ReplyBuffer = platform::blanks(128);
    // A notice of time up stays while one piece follows another; this procedure decides.
    const bool announced = std::exchange(timeUpAnnounced_, false);
    Command4_Click();
    if (AlarmFile.isEmpty()) {
        if (announced) system_.withdrawTimeUp();
        MsgBox(AlarmCount == 0 ? QStringLiteral("There are no MIDI files in the Application folder")
                               : QStringLiteral("An Alarm has not been selected"));
        return;
    }
    mciSendStringA(QStringLiteral("open sequencer!") + AlarmFile + QStringLiteral(" alias midi"),
                   ReplyBuffer, 128, 0);
    mciSendStringA(QStringLiteral("play midi"), ReplyBuffer, 128, 0);
    AlarmPlaying = -1;
    if (announced) announceTimeUp();  // the piece that plays now
}

// Stop Alarm.
void Form1::Command4_Click() {
    if (AlarmPlaying == 0) return;
    QString ReplyBuffer = platform::blanks(128);
    mciSendStringA(QStringLiteral("stop midi"), ReplyBuffer, 128, 0);
    mciSendStringA(QStringLiteral("close midi"), ReplyBuffer, 128, 0);
    AlarmPlaying = 0;
    Picture2->Cls();
    withdrawTimeUp();
}

}  // namespace app
