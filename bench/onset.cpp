// The alarm's onset: the window's countdown is made to expire on a tick, and the wall-clock time
// of that tick is printed, "tick <ms>", for each of N runs; a watcher on the sound server's sink
// tells when the first sound arrives. Plays through the real command-string device.
// Usage: bench_onset ALARM.mid [RUNS]
#include <QApplication>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "support/fake_system.h"
#include "support/form1_probe.h"

namespace {

// The test machine with real sound behind it.
class SoundingSystem : public FakeSystem {
public:
    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override {
        return device.sendString(command, reply);
    }
    sound::MciDevice device{sound::fluidBackends()};
};

long long wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    SoundingSystem system;
    // Start Timer has loaded the synthesizer at least a minute before the countdown runs out.
    system.device.keepReady(true);
    for (int waited = 0; !system.device.sequencer().synthesizerLoaded() && waited < 10'000;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    system.folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath();
    app::Form1 form(system);
    app::Form1Probe probe(form);
    form.Load();
    probe.Timer1()->setEnabled(false);
    probe.control<platform::ListBox>("List1")->setListIndex(0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int run = 0; run < runs; ++run) {
        // A one-minute countdown whose end has come.
        probe.control<platform::HScrollBar>("HScroll1")->setValue(1);
        system.clockMs = 1'000'000;
        probe.Command1_Click();
        system.clockMs += 60'000;
        std::printf("tick %lld\n", wallMs());
        probe.Timer1form1_Timer();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        probe.Command4_Click();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return 0;
}
