#pragma once

#include <QTest>

#include "app/form1.h"

namespace app {

// Reaches into the window for tests: its fields, its procedures and its controls by name.
class Form1Probe {
public:
    explicit Form1Probe(Form1& form) : f(form) {}

    template <class Control>
    Control* control(const char* name) const {
        auto* found = f.findChild<Control*>(QLatin1String(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    platform::PictureBox* picture(const char* name) const {
        return control<platform::PictureBox>(name);
    }
    platform::Label* label(const char* name) const { return control<platform::Label>(name); }

    Form1& f;
    std::int32_t& Trap() { return f.Trap; }
    std::int16_t& TimerRunning() { return f.TimerRunning; }
    float& SecondsLeft() { return f.SecondsLeft; }
    float& SecondsSet() { return f.SecondsSet; }
    std::int16_t& AlarmPlaying() { return f.AlarmPlaying; }
    QString& AlarmFile() { return f.AlarmFile; }
    std::vector<QString>& AlarmPaths() { return f.AlarmPaths; }
    std::int32_t& AlarmCount() { return f.AlarmCount; }
    std::int32_t& EndSecond() { return f.EndSecond; }

    void Form_Load() { f.Form_Load(); }
    void Timer1_Timer() { f.Timer1_Timer(); }
    void Timer1form1_Timer() { f.Timer1form1_Timer(); }
    void Command1_Click() { f.Command1_Click(); }
    void Command2_Click() { f.Command2_Click(); }
    void Command3_Click() { f.Command3_Click(); }
    void Command4_Click() { f.Command4_Click(); }
    std::int64_t timeGetTime() { return f.timeGetTime(); }
    platform::IntervalTimer* Timer1() { return f.Timer1; }
};

}  // namespace app

// The number of pixels of a surface that are not its background.
inline int inkPixels(const QImage& image, QColor background = Qt::white) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) ++ink;
    return ink;
}

// Whether every pixel of column x has the colour.
inline bool columnIs(const QImage& image, int x, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) != colour) return false;
    return true;
}

// Width in pixels of a full-height bar of `ink` from the left edge with only paper beside it;
// -1 when the surface shows anything else.
inline int barWidth(const QImage& image, const QColor& ink, const QColor& paper) {
    int width = 0;
    while (width < image.width() && columnIs(image, width, ink)) ++width;
    for (int x = width; x < image.width(); ++x)
        if (!columnIs(image, x, paper)) return -1;
    return width;
}
