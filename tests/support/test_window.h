#pragma once

#include <QPushButton>
#include <QTest>

#include "support/fake_system.h"
#include "support/form1_probe.h"

// Who raises Timer1's events once the window is loaded: the timer itself, as in the program, or
// the test alone, through tick().
enum class Ticks { fromTimer1, fromTest };

// The clock's window over a machine the test sets up (a FakeSystem unless the test names another
// System; tickAt needs one with FakeSystem's clockMs): the test prepares `system`, then load()s
// the window, and finds, clicks and ticks the controls by the names they have in Form1. For a
// fresh window in each test function, hold one in a std::optional, emplace it in init() and
// reset it in cleanup().
template <class System = FakeSystem>
class BasicTestWindow {
public:
    System system;
    app::Form1 form{system};
    app::Form1Probe probe{form};

    // The window's Load event over the machine as the test has set it.
    void load(Ticks ticks = Ticks::fromTimer1) {
        form.Load();
        if (ticks == Ticks::fromTest) probe.Timer1()->setEnabled(false);
    }

    // The control of that name; the test fails at once when the window has none.
    template <class Control>
    Control* control(const char* name) const {
        return probe.control<Control>(name);
    }
    platform::PictureBox* picture(const char* name) const {
        return control<platform::PictureBox>(name);
    }
    platform::Label* label(const char* name) const { return control<platform::Label>(name); }
    platform::HScrollBar* slider() const { return control<platform::HScrollBar>("HScroll1"); }
    platform::ListBox* list() const { return control<platform::ListBox>("List1"); }

    // A left click on the button itself, as the user gives it: its procedure runs through the
    // button's own signal.
    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }

    // One event of Timer1, as the timer raises it: the clock face, the countdown and the alarm.
    void tick() { emit probe.Timer1()->timeout(); }
    // One event of Timer1 with the millisecond clock at `ms`.
    void tickAt(std::int64_t ms) {
        system.clockMs = ms;
        tick();
    }

    // The countdown as Label1, Label2 and Label3 show it: hours, minutes, seconds.
    QStringList countdownLabels() const {
        return {label("Label1")->Caption(), label("Label2")->Caption(), label("Label3")->Caption()};
    }
};

using TestWindow = BasicTestWindow<>;
