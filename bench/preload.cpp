// The SoundFont's load off the caller's thread: how long keepReady() holds the caller, how long
// until a piece is ready to play, and the resident memory the synthesizer adds, with the
// machine's default SoundFont as the program has it. One mode a process, so the memory figures
// stand apart.
// Usage: bench_preload dynamic|all FILE.mid
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <thread>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "support/wav_output.h"

namespace {

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_preload dynamic|all FILE.mid\n");
        return 2;
    }
    const bool dynamic = std::string(argv[1]) == "dynamic";
    sound::SynthOptions options;
    options.drivers = {"file"};
    options.ownOutputs["file"] = sound_test::wavFileOutput("/dev/null");
    options.dynamicSampleLoading = dynamic;
    const double before = residentMiB();
    sound::MciDevice device(sound::fluidBackends(options));
    const auto start = std::chrono::steady_clock::now();
    device.keepReady(true);
    const double preloadReturned = msSince(start);
    char reply[32];
    if (device.sendString(std::string("open sequencer!") + argv[2] + " alias midi", reply) != 0)
        return 1;
    // Ready once it sounds: read, prepared, connected.
    if (device.sendString("play midi", reply) != 0) return 1;
    while (!device.sequencer().sounding()) {
        if (device.sequencer().refused()) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double opened = msSince(start);
    std::printf(
        "%s samples: keepReady() returned after %.2f ms, a piece sounding after %.1f ms, "
        "resident memory +%.1f MiB\n",
        dynamic ? "dynamic" : "all", preloadReturned, opened, residentMiB() - before);
    return 0;
}
