#include "app/form1.h"

#include <QKeySequence>
#include <QShortcut>

app::Form1* Form1 = nullptr;

namespace app {

Form1::Form1(platform::System& system) : platform::SystemCalls(system, *this) {
    createControls();
    createConnections();
    showIntervalTip();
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
    connect(HScroll1, &platform::HScrollBar::Change, this, &Form1::showIntervalTip);
    connect(HScroll1, &platform::HScrollBar::Scroll, this, &Form1::showIntervalTip);
    // Escape stops a sounding alarm wherever the focus is, as Stop Alarm does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &Form1::Command4_Click);
}

void Form1::Timer1form1_Timer() {
    countdownTick();
    playbackMonitor();
    // The synthesizer is loaded while a countdown runs or an alarm plays, and only then.
    system_.keepSoundReady(TimerRunning == flagTrue || AlarmPlaying == flagTrue);
}

}  // namespace app
