#pragma once

#include <utility>

#include "platform/desktop/time_up_announcer.h"
#include "support/fake_system.h"
#include "support/warnings.h"

// The machine of the widget tests with the real desktop side of time up: the notification (on the
// bus the test gives; none by default) and the window's call for attention.
class DesktopFake : public FakeSystem {
public:
    explicit DesktopFake(platform::DesktopNotification::BusConnector connectBus = &noBus)
        : timeUp(std::move(connectBus)) {}
    platform::TimeUpAnnouncer timeUp;

    void announceTimeUp(QWidget& window, platform::TimeUp shown) override {
        timeUp.announce(window, std::move(shown), [this] { return soundOutputMissing(); });
    }
    void withdrawTimeUp() override { timeUp.withdraw(); }
};
