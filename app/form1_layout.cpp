#include "app/form1.h"
#include "platform/controls/accessible_controls.h"

namespace app {

// The window's controls, each in its container with its place and size in twips, its caption,
// its place in the tab order and its fixed settings. Form_Load sets the run-time look.
void Form1::createControls() {
    using namespace platform;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Date - Time - Timer 4-18-2002 RZK"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(toPixels(10530), toPixels(3645));

    auto place = [](auto* control, const char* name, float left, float top, float width,
                    float height) {
        control->setObjectName(QLatin1String(name));
        control->Move(left, top, width, height);
        return control;
    };

    Timer1 = new IntervalTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    Frame3 = place(new Frame(this), "Frame3", 0, 0, 7230, 3045);
    Picture3 = place(new PictureBox(Frame3), "Picture3", 120, 240, 6975, 1695);
    Picture4 = place(new PictureBox(Frame3), "Picture4", 120, 2040, 6975, 855);

    Frame1 = place(new Frame(QStringLiteral("-----SET TIMER-----"), this), "Frame1", 7200, 0, 1590,
                   3045);
    HScroll1 = place(new HScrollBar(Frame1), "HScroll1", 120, 320, 1380, 250);
    HScroll1->setMax(720);
    HScroll1->setLargeChange(10);
    Label1 = place(new Label(QStringLiteral("Label1"), Frame1), "Label1", 120, 720, 405, 375);
    Label1->setBorderStyle(1);
    Label2 = place(new Label(QStringLiteral("Label2"), Frame1), "Label2", 600, 720, 405, 375);
    Label2->setBorderStyle(1);
    Label2->setAlignment(2);
    Label3 = place(new Label(QStringLiteral("Label3"), Frame1), "Label3", 1095, 720, 405, 375);
    Label3->setBorderStyle(1);
    Label3->setAlignment(2);
    Label4 = place(new Label(QStringLiteral("Hour"), Frame1), "Label4", 120, 1200, 435, 225);
    Label5 = place(new Label(QStringLiteral("Min."), Frame1), "Label5", 645, 1200, 330, 225);
    Label6 = place(new Label(QStringLiteral("Sec."), Frame1), "Label6", 1125, 1200, 435, 225);
    Command1 = place(new CommandButton(QStringLiteral("Start Timer"), Frame1), "Command1", 120,
                     1560, 1380, 350);
    Command2 = place(new CommandButton(QStringLiteral("Stop Timer"), Frame1), "Command2", 120, 2100,
                     1380, 350);
    Picture1 = place(new PictureBox(Frame1), "Picture1", 120, 2600, 1380, 300);

    Frame2 =
        place(new Frame(QStringLiteral("-SELECT ALARM-"), this), "Frame2", 8880, 0, 1590, 3045);
    List1 = place(new ListBox(Frame2), "List1", 105, 210, 1380, 1230);
    Command3 = place(new CommandButton(QStringLiteral("Play Alarm "), Frame2), "Command3", 120,
                     1560, 1380, 350);
    Command4 = place(new CommandButton(QStringLiteral("Stop  Alarm"), Frame2), "Command4", 120,
                     2100, 1380, 350);
    Picture2 = place(new PictureBox(Frame2), "Picture2", 120, 2600, 1380, 300);

    // Frame1 overlaps Frame3 by a little; the countdown's frame is drawn on top.
    Frame1->raise();

    // Keyboard focus moves in this order; frames and labels take none.
    for (QWidget* passive : std::initializer_list<QWidget*>{Frame1, Frame2, Frame3})
        passive->setFocusPolicy(Qt::NoFocus);
    QWidget* const order[] = {Command1, Command2, HScroll1, List1,    Command3,
                              Command4, Picture1, Picture2, Picture3, Picture4};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The window opens with the focus on the first of that order, not on the first control made.
    Command1->setFocus();

    // What a screen reader says: captions without their padding, and for the numbers, the slider
    // and the drawing surfaces, what they show.
    const std::pair<QWidget*, const char*> spoken[] = {
        {Frame1, "Set timer"},       {Frame2, "Select alarm"},
        {Frame3, "Clock"},           {HScroll1, "Countdown in minutes"},
        {Label1, "Hours"},           {Label2, "Minutes"},
        {Label3, "Seconds"},         {Command1, "Start Timer"},
        {Command2, "Stop Timer"},    {Command3, "Play Alarm"},
        {Command4, "Stop Alarm"},    {List1, "Alarms"},
        {Picture1, "Countdown bar"}, {Picture2, "Alarm progress"},
        {Picture3, "Time of day"},   {Picture4, "Date"}};
    for (const auto& [control, name] : spoken) control->setAccessibleName(QLatin1String(name));
    for (QWidget* bar : {Picture1, Picture2}) readAsBar(bar);
    HScroll1->setAccessibleDescription(QStringLiteral("Arrow keys: one minute; Page keys: ten"));
    Picture1->setAccessibleDescription(QStringLiteral("Fills in dark red as the countdown runs"));
    Picture2->setAccessibleDescription(QStringLiteral("Fills as the alarm plays"));
    Picture1->setToolTip(QStringLiteral("Red: how much of the countdown has gone"));
    Picture2->setToolTip(QStringLiteral("Blue: how far the alarm has played"));
}

}  // namespace app
