#include "app/form1.h"
#include "platform/text/basic_text.h"
#include "platform/time/clock_text.h"

namespace app {

// The one-second tick: the clock face, then the countdown and the playback monitor.
void Form1::Timer1_Timer() {
    if (Trap == 1) {
        End();
        return;
    }
    // One reading for both, so that at midnight the time and the date belong together.
    const QDateTime now = system_.localNow();
    drawCentred(*Picture3, platform::formatClockTime(now.time()), 150);
    drawCentred(*Picture4, platform::formatClockDate(now.date()), 30);
    ::Form1->Timer1form1_Timer();
}

void Form1::drawCentred(platform::PictureBox& surface, const QString& text, float top) {
    surface.Cls();
    const std::int32_t textWidth = platform::roundToInt32(surface.TextWidth(text));
    surface.setCurrentX(static_cast<float>((surface.Width() - textWidth) / 2.0));
    surface.setCurrentY(top);
    surface.Print(text);
}

}  // namespace app
