/*
 * Loads the window and takes it down. Form_Load ends the program at once when shutdown has begun;
 * otherwise it applies the look, starts the one-second timer, draws the clock once and then lists
 * the alarms. Form_Unload marks shutdown, stops and closes a playing piece, stops the timer,
 * unloads the window, clears the program-wide pointer and ends the program.
 */
#include <QColor>

#include "app/form1.h"
#include "platform/text/basic_text.h"

namespace app {

void Form1::Form_Load() {
    QString ShortPathBuffer = platform::fixedLength(QString(), ShortPathBufferLength);
    // Trap becomes 1 only in Form_Unload.
    if (Trap == 1) {
        End();
        return;
    }
    applyLook();
    Timer1->setInterval(1000);
    Timer1->setEnabled(true);
    // The clock face shows at once; the first timer event comes just after the wall clock's next
    // whole second, as every later one does.
    Timer1_Timer();
    // The buffer made above, 67 characters, is shared by every short-path call of the scan.
    scanAlarms(ShortPathBuffer);
}

void Form1::applyLook() {
    const QColor white(255, 255, 255);
    const QColor navy(0, 0, 150);
    platform::SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, platform::SWP_SHOWWINDOW);
    ::Form1->setTop(2000);
    for (platform::PictureBox* face : {Picture3, Picture4}) face->setAutoRedraw(true);
    for (platform::PictureBox* face : {Picture3, Picture4}) face->setBackColor(white);
    Picture3->setForeColor(QColor(0, 0, 125));
    Picture4->setForeColor(QColor(0, 0, 0));
    for (platform::PictureBox* face : {Picture3, Picture4}) face->setBorderStyle(1);
    for (platform::PictureBox* face : {Picture3, Picture4}) face->setFontName("marlette");
    for (platform::PictureBox* face : {Picture3, Picture4}) face->setFontBold(true);
    Picture3->setFontSize(62);
    Picture4->setFontSize(33);
    const std::initializer_list<platform::Label*> numbers{Label1, Label2, Label3};
    for (platform::Label* label : numbers) label->setCaption(QStringLiteral("0"));
    for (platform::Label* label : numbers) label->setFontSize(16);
    for (platform::Label* label : numbers) label->setAlignment(2);
    for (platform::Label* label : numbers) label->setBackColor(white);
    for (platform::Label* label : numbers) label->setBorderStyle(1);
    for (platform::Label* label : numbers) label->setForeColor(navy);
    List1->setForeColor(navy);
    // The three frames side by side plus a 200-twip margin: 1590 + 1590 + 7230 + 200 = 10610. The
    // window is then centred across the screen.
    const float width = Frame2->Width() + Frame1->Width() + Frame3->Width() + 200;
    ::Form1->setWidth(width);
    ::Form1->setLeft((system_.screenWidthTwips() - ::Form1->Width()) / 2);
    ::Form1->setHeight(Frame1->Height() + 450);
}

// Cancel is left as it is, so closing is never refused here.
void Form1::Form_QueryUnload(std::int16_t& /*Cancel*/, std::int16_t /*UnloadMode*/) {}

void Form1::Form_Unload(std::int16_t& /*Cancel*/) {
    Trap = 1;
    QString ReplyBuffer = platform::blanks(ReplyBufferLength);
    // The alias "midi" is stopped and closed only while AlarmPlaying says a piece is open.
    if (AlarmPlaying == flagTrue) {
        mciSendStringA(QStringLiteral("stop midi"), ReplyBuffer, ReplyBufferLength,
                       NoCallbackWindow);
        mciSendStringA(QStringLiteral("close midi"), ReplyBuffer, ReplyBufferLength,
                       NoCallbackWindow);
    }
    Timer1->setEnabled(false);
    ::Form1->Unload();
    ::Form1 = nullptr;
    End();
}

}  // namespace app
