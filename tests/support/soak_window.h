#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <cstddef>
#include <thread>

#include <malloc.h>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "support/test_window.h"

// The soak's machine: the program's own MIDI device (FluidSynth through the sound server) behind
// the command strings, asked to keep its synthesizer as the program's desktop asks it. Nothing
// is recorded per call, so the machine itself does not grow over thousands of cycles.
class SoakSystem : public FakeSystem {
public:
    static sound::SynthOptions synthOptions() {
        sound::SynthOptions options;
        options.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        return options;
    }

    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override {
        return device.sendString(command, reply);
    }
    std::int64_t milliseconds() override { return clockMs; }
    QDateTime localNow() override { return now; }
    void keepSoundReady(bool ready) override {
        soundReady = ready;
        device.keepReady(ready);
    }

    sound::MciDevice device{sound::fluidBackends(synthOptions())};
};

// What the process holds: resident memory and the heap in use.
struct Footprint {
    long long residentKiB = 0;
    long long heapKiB = 0;
};

inline Footprint footprint() {
    Footprint f;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                f.residentKiB = line.mid(6).trimmed().split(' ')[0].toLongLong();
    }
    f.heapKiB = static_cast<long long>(mallinfo2().uordblks / 1024);
    return f;
}

// The window over the soak's machine, driven through its buttons as a user drives it, with the
// millisecond clock moved by the soak: a countdown of a minute that runs out, and Play / Stop
// Alarm. Each cycle waits until the alarm sounds at the sink and the sound thread has acted on the
// stop, so no cycle overlaps the next; each returns false when that did not come within 10 s.
class SoakWindow : public BasicTestWindow<SoakSystem> {
public:
    // The alarms are the MIDI files of `folder`; the first is chosen.
    void prepare(const QString& folder) {
        system.folder = folder;
        load(Ticks::fromTest);
        list()->setListIndex(0);
    }

    // Milliseconds from the last cycle's expiring tick or Play Alarm until the device said the
    // piece sounds.
    qint64 soundingAfterMs = 0;

    // Start Timer with a minute set, the tick that finds it run out, the piece heard, Stop Alarm.
    bool countdownCycle() {
        slider()->setValue(1);
        click("Command1");
        tickAfter(1000);  // the countdown runs: the synthesizer is wanted
        QElapsedTimer sinceExpiry;
        sinceExpiry.start();
        tickAfter(60'000);
        return probe.AlarmPlaying() && heard(sinceExpiry) && stopAlarm();
    }

    // Play Alarm, the piece heard, Stop Alarm.
    bool playStopCycle() {
        QElapsedTimer sincePress;
        sincePress.start();
        click("Command3");
        tickAfter(1000);
        return heard(sincePress) && stopAlarm();
    }

private:
    bool heard(const QElapsedTimer& since) {
        if (!until([&] { return system.device.sequencer().sounding(); })) return false;
        soundingAfterMs = since.elapsed();
        return true;
    }

    void tickAfter(std::int64_t ms) { tickAt(system.clockMs + ms); }

    bool stopAlarm() {
        click("Command4");
        tickAfter(1000);
        return until([&] { return system.device.sequencer().settled(); });
    }

    // Waits for the sound thread, looking every millisecond and handling the window's events.
    template <class Condition>
    static bool until(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QCoreApplication::processEvents();
        return true;
    }
};
