#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/form_window.h"
#include "platform/system_calls.h"

namespace app {

// The window's flags are 16-bit numbers: -1 for true, 0 for false.
constexpr std::int16_t flagTrue = -1;
constexpr std::int16_t flagFalse = 0;

// The clock's one window: the time and date, the countdown and the alarm. All of the program's
// state is in its fields; its procedures run one at a time on the window's thread, each from an
// event of a control or from another procedure.
class Form1 : public platform::FormWindow, private platform::SystemCalls {
    Q_OBJECT

public:
    explicit Form1(platform::System& system);
    ~Form1() override;

    // The toolkit's Load event: runs Form_Load.
    void Load() { Form_Load(); }

    // Seen from outside the window's own procedures.
    std::int32_t Trap = 0;  // 1 once shutdown has begun
    void Timer1form1_Timer();
    void Command4_Click();

    // A countdown asked for from outside the window (the command line, a launcher action, the
    // session bus), done as the user would: the alarm named as in the list is chosen (none named:
    // the chosen one is kept, or with none chosen the first), the slider is set to `minutes`, and
    // Start Timer is pressed, so the window's refusals apply and show as its boxes. A value the
    // window can't take (minutes outside 1-720, a name not in the list) changes nothing: the
    // answer says why, one line; empty when the window took it. The controls are pressed once
    // the caller has its answer, from the window's event loop: a box waits for the user, and the
    // caller must not.
    QString startCountdownFromDesktop(int minutes, const QString& alarmName);

private:
    friend class Form1Probe;  // tests read the fields and run the procedures

    // Controls, as laid out in createControls.
    platform::IntervalTimer* Timer1;
    platform::Frame* Frame3;
    platform::PictureBox* Picture3;
    platform::PictureBox* Picture4;
    platform::Frame* Frame1;
    platform::HScrollBar* HScroll1;
    platform::Label* Label1;
    platform::Label* Label2;
    platform::Label* Label3;
    platform::Label* Label4;
    platform::Label* Label5;
    platform::Label* Label6;
    platform::CommandButton* Command1;
    platform::CommandButton* Command2;
    platform::PictureBox* Picture1;
    platform::Frame* Frame2;
    platform::ListBox* List1;
    platform::CommandButton* Command3;
    platform::CommandButton* Command4;
    platform::PictureBox* Picture2;

    // The buffers the procedures make for the system calls, in characters, and the callback
    // window given with a command string: none.
    static constexpr std::int32_t ReplyBufferLength = 128;
    static constexpr std::int32_t ShortPathBufferLength = 67;
    static constexpr std::int32_t NoCallbackWindow = 0;

    // State. Flags hold flagTrue or flagFalse.
    std::int16_t TimerRunning = 0;    // a countdown is running
    float SecondsLeft = 0;            // seconds left on the countdown
    float SecondsSet = 0;             // the countdown's interval in seconds
    std::int16_t AlarmPlaying = 0;    // a piece is open under the alias "midi" and was played
    QString AlarmFile;                // path of the alarm to play; empty while none is chosen
    std::vector<QString> AlarmPaths;  // path of each entry of List1, at the entry's index
    std::int32_t AlarmCount = 0;      // alarm files found at start-up
    std::int32_t EndSecond = 0;       // the clock's second at which the countdown ends

    // Life cycle.
    void Form_Load();
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode);
    void Form_Unload(std::int16_t& Cancel);
    void queryUnload(std::int16_t& cancel, std::int16_t unloadMode) override {
        Form_QueryUnload(cancel, unloadMode);
    }
    void unload(std::int16_t& cancel) override { Form_Unload(cancel); }

    // Events.
    void Timer1_Timer();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void HScroll1_Change();
    void HScroll1_Scroll();

    // Timer1form1_Timer's two parts, run each tick in this order, and the playback monitor's
    // move to the next alarm.
    void countdownTick();
    void playbackMonitor();
    void showNoSoundOutput();
    void playNextAlarm();
    // Telling the user wherever they are that time is up, at the expiry; taken back when the
    // alarm stops, kept (naming the piece) while one piece follows another.
    void announceTimeUp();
    void withdrawTimeUp();
    // The slider's tooltip: the interval it holds.
    void showIntervalTip();
    // Chooses the list's entry `entry` (unless none), sets the slider to `minutes` and presses
    // Start Timer, as the user would; and the time-up notice's Again, which first stops the alarm.
    void startCountdownWith(int minutes, int entry);
    void startAgain();
    // The last phase of Form_Load.
    void scanAlarms(QString& ShortPathBuffer);
    void scanAlarmFolder(const QString& folder, QString& ShortPathBuffer);
    // The look of the window and its controls, set at start-up.
    void applyLook();
    void drawCentred(platform::PictureBox& surface, const QString& text, float top);

    // Layout and wiring.
    void createControls();
    void createConnections();
    bool timeUpAnnounced_ = false;  // the desktop was told, and the alarm has not stopped since
    // The last countdown that ran out: its interval in minutes and the list's entry it played.
    struct RanOut {
        int minutes = 0;
        int entry = platform::ListBox::noEntry;
    } ranOut_;
};

}  // namespace app

// The program-wide reference to the window, set while it exists.
extern app::Form1* Form1;
