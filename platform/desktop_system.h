#pragma once

#include <functional>

#include "platform/sound_module.h"
#include "platform/system.h"

namespace platform {

// The machine as the program sees it on a Linux desktop.
class DesktopSystem : public System {
public:
    explicit DesktopSystem(std::function<void()> endProgram);

    // Loads the sound module and its SoundFont in the background.
    void preloadSound() { sound_.preload(); }

    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override;
    bool soundOutputMissing() override;
    std::int64_t milliseconds() override;
    QDateTime localNow() override;
    QString programFolder() override;
    float screenWidthTwips() override;
    void messageBox(QWidget& owner, const QString& text) override;
    void end() override;

private:
    SoundModule sound_;
    std::function<void()> endProgram_;
};

}  // namespace platform
