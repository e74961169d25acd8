// The soak: countdowns that run out and alarms played and stopped by hand, thousands of times over
// the program's own MIDI device and a real sound server, with the process's resident memory and
// heap in use printed after every hundred cycles and the growth from the hundredth to the last.
// Usage: bench_soak ALARM-FOLDER [COUNTDOWNS=500] [PAIRS=2000]
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/soak_window.h"

namespace {

struct Part {
    const char* name;
    int cycles;
    bool (SoakWindow::*cycle)();
};

void printRow(const char* part, int cycle, const Footprint& f) {
    std::printf("| %s | %d | %.1f | %.1f |\n", part, cycle, f.residentKiB / 1024.0,
                f.heapKiB / 1024.0);
}

// Runs one part, printing its rows; returns false when a cycle failed.
bool run(SoakWindow& window, const Part& part) {
    Footprint atHundred;
    Footprint last;
    std::vector<qint64> waits;
    for (int cycle = 1; cycle <= part.cycles; ++cycle) {
        if (!(window.*part.cycle)()) {
            std::fprintf(stderr, "%s: cycle %d did not sound or stop within 10 s\n", part.name,
                         cycle);
            return false;
        }
        waits.push_back(window.soundingAfterMs);
        if (cycle % 100 != 0 && cycle != part.cycles) continue;
        last = footprint();
        if (cycle == 100) atHundred = last;
        printRow(part.name, cycle, last);
    }
    std::sort(waits.begin(), waits.end());
    if (!waits.empty())
        std::printf("sounding %s %lld %lld\n", part.name,
                    static_cast<long long>(waits[waits.size() / 2]),
                    static_cast<long long>(waits.back()));
    if (part.cycles > 100)
        std::printf("growth %s %d %lld %lld\n", part.name, part.cycles,
                    last.residentKiB - atHundred.residentKiB, last.heapKiB - atHundred.heapKiB);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_soak ALARM-FOLDER [COUNTDOWNS] [PAIRS]\n");
        return 2;
    }
    const int countdowns = argc > 2 ? std::atoi(argv[2]) : 500;
    const int pairs = argc > 3 ? std::atoi(argv[3]) : 2000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SoakWindow window;
    window.prepare(QString::fromLocal8Bit(argv[1]));
    std::printf("| part | cycles | RSS (MB) | heap in use (MB) |\n|---|---|---|---|\n");
    printRow("start", 0, footprint());
    const Part parts[] = {{"countdown", countdowns, &SoakWindow::countdownCycle},
                          {"play/stop", pairs, &SoakWindow::playStopCycle}};
    for (const Part& part : parts)
        if (!run(window, part)) return 1;
    return 0;
}
