// Runs the window's one-second tick a fixed number of times under the offscreen platform, with
// the machine faked as in the tests, for an instruction count of one tick (callgrind): the tick's
// drawing, then the repaint it causes.
// Usage: bench_tick [TICKS]
#include <QApplication>
#include <cstdlib>

#include "support/fake_system.h"
#include "support/form1_probe.h"

// What one second costs the window; callgrind counts inside this function only.
__attribute__((noinline)) void tickAndRepaint(app::Form1Probe& probe) {
    probe.Timer1_Timer();
    QCoreApplication::processEvents();
}

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 100;
    FakeSystem system;
    app::Form1 form(system);
    app::Form1Probe probe(form);
    form.Load();
    probe.Timer1()->setEnabled(false);
    QCoreApplication::processEvents();
    for (int i = 0; i < ticks; ++i) {
        system.now = system.now.addSecs(1);
        tickAndRepaint(probe);
    }
    return 0;
}
