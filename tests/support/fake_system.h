#pragma once

#include <QDateTime>
#include <QStringList>
#include <cstring>
#include <functional>
#include <map>

#include "platform/sound/mci_errors.h"
#include "platform/system.h"
#include "platform/time/second_aligned_clock.h"

// The machine as a test sets it up: MIDI command strings are recorded and answered from a table,
// the clocks stand where the test puts them, and message boxes (with their owners) and the
// program's end are counted.
class FakeSystem : public platform::System {
public:
    QStringList sent;                       // every command string, in order
    std::map<QString, QByteArray> replies;  // reply text of a command; others reply ""
    QStringList refused;  // commands that fail as with nothing open, leaving the reply alone
    QStringList calls;    // which services were asked, in order
    std::int64_t clockMs = 0;
    // When set, the millisecond clock is this one (over the test's own boot and wall clocks)
    // instead of clockMs.
    platform::SecondAlignedClock* alignedClock = nullptr;
    QDateTime now{QDate(2002, 3, 5), QTime(21, 15, 5)};
    qint64 nowStepMs = 0;  // how far `now` moves on after each reading
    QString folder = QStringLiteral("/nonexistent-deskclock-folder");
    QString userFolder = QStringLiteral("/nonexistent-deskclock-user-folder");
    float screenWidth = 15360;
    QStringList messages;
    QList<QWidget*> boxOwners;  // the owner of each message box
    // Runs while a box waits, as the user would take to read it; the box's own event loop is the
    // test's to turn (QTest::qWait), so ticks can come meanwhile.
    std::function<void(const QString&)> whileBoxWaits;
    int ends = 0;
    bool soundMissing = false;  // what soundOutputMissing answers
    bool soundReady = false;    // what the window last asked of keepSoundReady

    std::int32_t sendMciString(std::string_view command, std::span<char> reply) override {
        const QString text =
            QString::fromUtf8(command.data(), static_cast<qsizetype>(command.size()));
        sent << text;
        if (refused.contains(text)) return sound::mci::deviceNotOpen;
        const auto answer = replies.find(text);
        const QByteArray value = answer == replies.end() ? QByteArray() : answer->second;
        if (!reply.empty()) {
            const std::size_t n =
                std::min(reply.size() - 1, static_cast<std::size_t>(value.size()));
            std::memcpy(reply.data(), value.constData(), n);
            reply[n] = '\0';
        }
        return 0;
    }
    std::int64_t milliseconds() override {
        calls << QStringLiteral("clock");
        return alignedClock ? alignedClock->milliseconds() : clockMs;
    }
    void alignMilliseconds() override {
        calls << QStringLiteral("align");
        if (alignedClock) alignedClock->align();
    }
    QDateTime localNow() override {
        calls << QStringLiteral("now");
        const QDateTime reading = now;
        now = now.addMSecs(nowStepMs);
        return reading;
    }
    QString programFolder() override {
        calls << QStringLiteral("folder");
        return folder;
    }
    QString userAlarmFolder() override {
        calls << QStringLiteral("user folder");
        return userFolder;
    }
    float screenWidthTwips() override { return screenWidth; }
    void messageBox(QWidget& owner, const QString& text) override {
        messages << text;
        boxOwners << &owner;
        if (whileBoxWaits) whileBoxWaits(text);
    }
    void end() override { ++ends; }
    bool soundOutputMissing() override { return soundMissing; }
    void keepSoundReady(bool ready) override { soundReady = ready; }
};
