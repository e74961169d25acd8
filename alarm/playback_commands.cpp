#include <utility>

#include "app/form1.h"
#include "platform/text/basic_text.h"

namespace app {

// Play Alarm: the chosen alarm, from its start, after stopping whatever plays.
void Form1::Command3_Click() {
    QString ReplyBuffer = platform::blanks(ReplyBufferLength);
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
                   ReplyBuffer, ReplyBufferLength, NoCallbackWindow);
    mciSendStringA(QStringLiteral("play midi"), ReplyBuffer, ReplyBufferLength, NoCallbackWindow);
    AlarmPlaying = flagTrue;
    if (announced) announceTimeUp();  // the piece that plays now
}

// Stop Alarm.
void Form1::Command4_Click() {
    if (AlarmPlaying == flagFalse) return;
    QString ReplyBuffer = platform::blanks(ReplyBufferLength);
    mciSendStringA(QStringLiteral("stop midi"), ReplyBuffer, ReplyBufferLength, NoCallbackWindow);
    mciSendStringA(QStringLiteral("close midi"), ReplyBuffer, ReplyBufferLength, NoCallbackWindow);
    AlarmPlaying = flagFalse;
    Picture2->Cls();
    withdrawTimeUp();
}

}  // namespace app
