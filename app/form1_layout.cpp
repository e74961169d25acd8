#include "app/form1.h"

namespace app {

// The window's design: every control in its container, with its place and size in twips,
// caption, tab order and design settings. Form_Load sets the run-time look.
void Form1::createControls() {
    using namespace platform;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Date - Time - Timer 4-18-2002 RZK"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(toPixels(10530), toPixels(3645));

    auto named = [](auto* control, const char* name) {
        control->setObjectName(QLatin1String(name));
        return control;
    };

    Timer1 = named(new IntervalTimer(this), "Timer1");

    Frame3 = named(new Frame(this), "Frame3");
    Frame3->Move(0, 0, 7230, 3045);
    Picture3 = named(new PictureBox(Frame3), "Picture3");
    Picture3->Move(120, 240, 6975, 1695);
    Picture4 = named(new PictureBox(Frame3), "Picture4");
    Picture4->Move(120, 2040, 6975, 855);

    Frame1 = named(new Frame(QStringLiteral("-----SET TIMER-----"), this), "Frame1");
    Frame1->Move(7200, 0, 1590, 3045);
    HScroll1 = named(new HScrollBar(Frame1), "HScroll1");
    HScroll1->Move(120, 320, 1380, 250);
    HScroll1->setMax(720);
    HScroll1->setLargeChange(10);
    Label1 = named(new Label(QStringLiteral("Label1"), Frame1), "Label1");
    Label1->Move(120, 720, 405, 375);
    Label1->setBorderStyle(1);
    Label2 = named(new Label(QStringLiteral("Label2"), Frame1), "Label2");
    Label2->Move(600, 720, 405, 375);
    Label2->setBorderStyle(1);
    Label2->setAlignment(2);
    Label3 = named(new Label(QStringLiteral("Label3"), Frame1), "Label3");
    Label3->Move(1095, 720, 405, 375);
    Label3->setBorderStyle(1);
    Label3->setAlignment(2);
    Label4 = named(new Label(QStringLiteral("Hour"), Frame1), "Label4");
    Label4->Move(120, 1200, 435, 225);
    Label5 = named(new Label(QStringLiteral("Min."), Frame1), "Label5");
    Label5->Move(645, 1200, 330, 225);
    Label6 = named(new Label(QStringLiteral("Sec."), Frame1), "Label6");
    Label6->Move(1125, 1200, 435, 225);
    Command1 = named(new CommandButton(QStringLiteral("Start Timer"), Frame1), "Command1");
    Command1->Move(120, 1560, 1380, 350);
    Command2 = named(new CommandButton(QStringLiteral("Stop Timer"), Frame1), "Command2");
    Command2->Move(120, 2100, 1380, 350);
    Picture1 = named(new PictureBox(Frame1), "Picture1");
    Picture1->Move(120, 2600, 1380, 300);

    Frame2 = named(new Frame(QStringLiteral("-SELECT ALARM-"), this), "Frame2");
    Frame2->Move(8880, 0, 1590, 3045);
    List1 = named(new ListBox(Frame2), "List1");
    List1->Move(105, 210, 1380, 1230);
    Command3 = named(new CommandButton(QStringLiteral("Play Alarm "), Frame2), "Command3");
    Command3->Move(120, 1560, 1380, 350);
    Command4 = named(new CommandButton(QStringLiteral("Stop  Alarm"), Frame2), "Command4");
    Command4->Move(120, 2100, 1380, 350);
    Picture2 = named(new PictureBox(Frame2), "Picture2");
    Picture2->Move(120, 2600, 1380, 300);

    // Frame1 overlaps Frame3 by a little; the countdown's frame is drawn on top.
    Frame1->raise();

    // Keyboard focus in the design's tab order; frames and labels take none.
    for (QWidget* passive : std::initializer_list<QWidget*>{Frame1, Frame2, Frame3})
        passive->setFocusPolicy(Qt::NoFocus);
    QWidget* const order[] = {Command1, Command2, HScroll1, List1,    Command3,
                              Command4, Picture1, Picture2, Picture3, Picture4};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace app
