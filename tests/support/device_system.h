#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <utility>

#include "platform/sound/mci_device.h"
#include "support/fake_system.h"

// The test's machine with a real MIDI device behind the command strings: what was sent, each
// result, the last open's, and the longest time one string held the caller. `Device` is the
// program's own MciDevice (its sound thread, over FluidSynth and the sound server).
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
