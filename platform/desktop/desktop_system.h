/*
 * The program's System on a Linux desktop, which forwards each call to a member. Sound commands go
 * to a SoundModule, times to a clock built from the boot-time and wall clocks, and time-up
 * announcements to a TimeUpAnnouncer. Ending the program runs the callback given at construction.
 */
#pragma once

#include <functional>

#include "platform/desktop/sound_module.h"
#include "platform/desktop/time_up_announcer.h"
#include "platform/system.h"
#include "platform/time/second_aligned_clock.h"

namespace platform {

// The machine as the program sees it on a Linux desktop.
class DesktopSystem : public System {
public:
    explicit DesktopSystem(std::function<void()> endProgram);

    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override;
    bool soundOutputMissing() override;
    // Passed straight to the sound module, like sendMciString and soundOutputMissing in the
    // source.
    void keepSoundReady(bool ready) override { sound_.keepReady(ready); }
    std::int64_t milliseconds() override;
    void alignMilliseconds() override;
    QDateTime localNow() override;
    QString programFolder() override;
    QString userAlarmFolder() override;
    float screenWidthTwips() override;
    void messageBox(QWidget& owner, const QString& text) override;
    void end() override;
    void announceTimeUp(QWidget& window, TimeUp timeUp) override;
    void withdrawTimeUp() override;

private:
    SoundModule sound_;
    SecondAlignedClock clock_{bootTime, wallTime};
    std::function<void()> endProgram_;
    TimeUpAnnouncer timeUp_;
};

}  // namespace platform
