#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <utility>

#include "sound/command_interpreter.h"
#include "sound/fluid_sequencer.h"
#include "support/fake_system.h"

// The test's machine with a real MIDI device behind the command strings: what was sent, each
// result, the last open's, and the longest time one string held the caller. `Device` is the
// program's own MciDevice (its sound thread, over FluidSynth and the sound server) or
// InterpreterDevice (answered on the caller's thread).
template <class Device>
class DeviceSystem : public FakeSystem {
public:
    template <class... Args>
    explicit DeviceSystem(Args&&... args) : device(std::forward<Args>(args)...) {}

    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override {
        const QString text = QString::fromUtf8(command.data(), qsizetype(command.size()));
        sent << text;
        QElapsedTimer held;
        held.start();
        const std::int32_t result = device.sendString(command, reply);
        worstMs = std::max(worstMs, held.elapsed());
        results << result;
        if (text.startsWith(QStringLiteral("open sequencer!"))) lastOpen = result;
        return result;
    }

    Device device;
    QList<std::int32_t> results;
    std::int32_t lastOpen = -1;
    qint64 worstMs = 0;
};

// The command-string interpreter over FluidSynth, carrying out each string before it returns.
struct InterpreterDevice {
    explicit InterpreterDevice(sound::SynthOptions options) : sequencer(std::move(options)) {}
    std::int32_t sendString(std::string_view command, std::span<char> reply) {
        return mci.execute(command, reply);
    }

    sound::FluidSequencer sequencer;
    sound::CommandInterpreter mci{sequencer};
};
