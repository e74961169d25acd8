// How long a command string holds its caller, the window's thread: the program's own device (the
// sound module beside the program, loaded on the sound thread) through a private PulseAudio
// server, in the ways a desktop's sound goes wrong: a cold start, ordinary plays, an 8 MiB file,
// the server frozen (SIGSTOP) under a piece and before a play, and no server at all. The
// window's monitor is played by status queries every 100 ms. Prints a line per scenario and the
// worst of all runs, with how many strings waited (gave up the processor: a lock) and how many
// were preempted (a busy machine).
// Usage: bench_mci_hold PROGRAM_FOLDER [RUNS]   (under tests/with-pulse.sh)
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/sound_module.h"
#include "support/smf_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Scenario {
    const char* name;
    std::vector<double> heldMs;
    // Strings during which the thread gave up the processor by itself (it waited: a lock, I/O)
    // or was taken off it for another (a busy machine).
    int waited = 0;
    int preempted = 0;
};

rusage threadUsage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

class Bench {
public:
    Bench(platform::SoundModule& sound, Scenario& scenario) : sound_(sound), scenario_(scenario) {}

    std::int32_t send(const std::string& command) {
        std::string reply(128, ' ');
        const rusage before = threadUsage();
        const auto start = Clock::now();
        const std::int32_t result = sound_.sendString(command, reply);
        scenario_.heldMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const rusage after = threadUsage();
        if (after.ru_nvcsw != before.ru_nvcsw) ++scenario_.waited;
        if (after.ru_nivcsw != before.ru_nivcsw) ++scenario_.preempted;
        lastReply_ = std::atoll(reply.c_str());
        return result;
    }
    void play(const std::string& file) {
        send("open sequencer!" + file + " alias midi");
        send("play midi");
    }
    void stop() {
        send("stop midi");
        send("close midi");
    }
    // The monitor's two queries every 100 ms, for `seconds` or until the piece sounds.
    bool poll(double seconds, bool untilSounding) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            send("status midi length");
            if (lastReply_ > 0) {
                send("status midi position");
                if (untilSounding && lastReply_ > 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    platform::SoundModule& sound_;
    Scenario& scenario_;
    long long lastReply_ = 0;
};

bool write(const std::string& path, const smf::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_mci_hold PROGRAM_FOLDER [RUNS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 1;
    const char* pid = std::getenv("DESKCLOCK_PULSE_PID");
    const char* pulse = std::getenv("PULSE_SERVER");
    const pid_t server = pid ? pid_t(std::atoi(pid)) : 0;
    const std::string address = pulse ? pulse : "";
    if (server <= 0 || address.empty()) {
        std::fprintf(stderr, "bench_mci_hold: run under tests/with-pulse.sh\n");
        return 2;
    }
    QTemporaryDir dir;
    const std::string piece = QDir(dir.path()).filePath("piece.mid").toStdString();
    const std::string large = QDir(dir.path()).filePath("large.mid").toStdString();
    if (!write(piece, smf::organChords(2000)) || !write(large, smf::organChords(8u << 20)))
        return 1;

    std::vector<Scenario> scenarios{{"cold start", {}},
                                    {"ordinary plays", {}},
                                    {"8 MiB file", {}},
                                    {"server frozen under a piece", {}},
                                    {"server frozen before play", {}},
                                    {"no server", {}},
                                    {"end of the program (not a string)", {}}};
    for (int run = 0; run < runs; ++run) {
        auto sound = std::make_unique<platform::SoundModule>(folder);
        {
            Bench b(*sound, scenarios[0]);  // the module still loading
            b.play(piece);
            b.poll(15, true);
            b.stop();
        }
        {
            Bench b(*sound, scenarios[1]);
            for (int i = 0; i < 5; ++i) {
                b.play(piece);
                b.poll(1, false);
                b.stop();
            }
        }
        {
            Bench b(*sound, scenarios[2]);
            b.play(large);
            b.poll(15, true);
            b.stop();
        }
        {
            Bench b(*sound, scenarios[3]);
            b.play(piece);
            b.poll(10, true);
            ::kill(server, SIGSTOP);
            b.poll(4, false);
            b.stop();
            b.play(piece);
            b.poll(2, false);
            ::kill(server, SIGCONT);
            b.poll(20, true);
            b.stop();
        }
        {
            Bench b(*sound, scenarios[4]);
            ::kill(server, SIGSTOP);
            b.play(piece);
            b.poll(3, false);
            ::kill(server, SIGCONT);
            b.poll(20, true);
            b.stop();
        }
        {
            Bench b(*sound, scenarios[5]);
            setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);
            b.play(piece);
            b.poll(4, false);
            b.stop();
            setenv("PULSE_SERVER", address.c_str(), 1);
        }
        const auto start = Clock::now();
        sound.reset();
        scenarios[6].heldMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    double worst = 0;
    std::size_t strings = 0;
    std::printf(
        "| scenario | strings | median (ms) | 99th percentile (ms) | worst (ms) | waited | "
        "preempted |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Scenario& s : scenarios) {
        const double max =
            s.heldMs.empty() ? 0 : *std::max_element(s.heldMs.begin(), s.heldMs.end());
        std::printf("| %s | %zu | %.3f | %.3f | %.2f | %d | %d |\n", s.name, s.heldMs.size(),
                    percentile(s.heldMs, 0.5), percentile(s.heldMs, 0.99), max, s.waited,
                    s.preempted);
        if (&s != &scenarios.back()) {
            worst = std::max(worst, max);
            strings += s.heldMs.size();
        }
    }
    std::printf(
        "\nWorst time an MCI string held the window's thread: %.2f ms over %zu strings in %d "
        "runs\n",
        worst, strings, runs);
    return 0;
}
