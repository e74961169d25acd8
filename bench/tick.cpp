// Runs the window's one-second tick a fixed number of times under the offscreen platform, with
// the machine faked as in the tests, for an instruction count of one tick (callgrind).
// Usage: bench_tick [TICKS]
#include <QApplication>
#include <cstdlib>

#include "support/fake_system.h"
#include "support/form1_probe.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 100;
    FakeSystem system;
    app::Form1 form(system);
    app::Form1Probe probe(form);
    form.Load();
    probe.Timer1()->setEnabled(false);
    for (int i = 0; i < ticks; ++i) {
        system.now = system.now.addSecs(1);
        probe.Timer1_Timer();
    }
    return 0;
}
