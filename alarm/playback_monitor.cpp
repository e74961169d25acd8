#include <QColor>

#include "app/form1.h"
#include "platform/files/files.h"
#include "platform/text/basic_text.h"

namespace app {

// The second half of every tick: how far the piece has played, and at its end the next alarm
// file of the list that still exists, so the alarm goes on until it is stopped.
void Form1::playbackMonitor() {
    QString ReplyBuffer = platform::blanks(ReplyBufferLength);
    if (AlarmPlaying != flagTrue) return;
    if (system_.soundOutputMissing()) {
        showNoSoundOutput();
        return;
    }
    const std::int32_t refused = mciSendStringA(QStringLiteral("status midi length"), ReplyBuffer,
                                                ReplyBufferLength, NoCallbackWindow);
    const double lengthReply = platform::leadingNumber(ReplyBuffer);
    if (!(lengthReply > 0)) {
        // Nothing is open: the file could not be played (missing, damaged or too large). Counted
        // as ended, so one bad file can't silence the alarm for good. A piece that waits for
        // sound output is still open, with its length 0 until its file is read.
        if (refused != 0) playNextAlarm();
        return;
    }
    const auto length = static_cast<float>(lengthReply);
    mciSendStringA(QStringLiteral("status midi position"), ReplyBuffer, ReplyBufferLength,
                   NoCallbackWindow);
    const double position = platform::leadingNumber(ReplyBuffer);
    const auto fraction = static_cast<float>(position / length);
    Picture2->Cls();
    const float width = Picture2->Width();
    const float height = Picture2->Height();
    Picture2->Line(platform::lineFilledBox, 0, 0,
                   static_cast<float>(width * static_cast<double>(fraction)), height,
                   QColor(0, 0, 125));
    if (fraction != 1.0F) return;
    playNextAlarm();
}

// While the alarm waits for sound output, its well says so in place of the bar; the next tick
// after sound starts draws the bar over it.
void Form1::showNoSoundOutput() {
    Picture2->Cls();
    Picture2->setFontSize(8);
    Picture2->setCurrentX(60);
    Picture2->setCurrentY(40);
    Picture2->Print(QStringLiteral("No sound output \u2013 trying again"));
}

// The next file of the list that still exists, after the selected one and wrapping around.
void Form1::playNextAlarm() {
    Picture2->Cls();
    QString ShortPathBuffer = platform::fixedLength(QString(), ShortPathBufferLength);
    std::int32_t i = List1->ListIndex();
    for (std::int32_t tries = 0; tries < AlarmCount; ++tries) {
        i = i == AlarmCount - 1 ? 0 : i + 1;
        AlarmFile = AlarmPaths[static_cast<std::size_t>(i)];
        if (platform::GetShortPathNameA(AlarmFile, ShortPathBuffer, ShortPathBufferLength) > 0)
            break;
    }
    List1->setListIndex(static_cast<std::int16_t>(i));
    Command3_Click();
}

}  // namespace app
