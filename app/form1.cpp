#include "app/form1.h"

#include "platform/basic_text.h"

app::Form1* Form1 = nullptr;

namespace app {

Form1::Form1(platform::System& system) : system_(system) {
    createControls();
    createConnections();
    ::Form1 = this;
}

Form1::~Form1() {
    if (::Form1 == this) ::Form1 = nullptr;
}

void Form1::createConnections() {
    connect(Timer1, &platform::IntervalTimer::timeout, this, &Form1::Timer1_Timer);
    connect(List1, &platform::ListBox::Click, this, &Form1::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(HScroll1, &platform::HScrollBar::Change, this, &Form1::HScroll1_Change);
    connect(HScroll1, &platform::HScrollBar::Scroll, this, &Form1::HScroll1_Scroll);
}

void Form1::Timer1form1_Timer() {
    countdownTick();
    playbackMonitor();
}

// The command and the reply cross as UTF-8; the reply buffer comes back whole, the reply, its
// NUL and what the buffer held behind them.
std::int32_t Form1::mciSendStringA(const QString& command, QString& reply, std::int32_t length,
                                   std::int32_t /*callback*/) {
    QByteArray buffer = reply.toUtf8();
    buffer.resize(std::max(length, 0), ' ');
    const QByteArray text = command.toUtf8();
    const std::int32_t result = system_.sendMciString(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
        std::span<char>(buffer.data(), static_cast<std::size_t>(buffer.size())));
    reply = QString::fromUtf8(buffer.constData(), buffer.size());
    return result;
}

std::int64_t Form1::timeGetTime() {
    return system_.milliseconds();
}

// The box is modal and its procedure waits for it: no tick may run in the meantime.
void Form1::MsgBox(const QString& prompt) {
    const QSignalBlocker holdTicks(Timer1);
    system_.messageBox(prompt);
}

void Form1::End() {
    system_.end();
}

}  // namespace app
