#include "app/form1.h"

namespace app {

QString Form1::startCountdownFromDesktop(int minutes, const QString& alarmName) {
    if (minutes < 1 || minutes > HScroll1->maximum())
        return QStringLiteral("a countdown is 1 to %1 minutes, not %2")
            .arg(HScroll1->maximum())
            .arg(minutes);
    int entry = List1->ListIndex();
    if (!alarmName.isEmpty()) {
        const QList<QListWidgetItem*> named = List1->findItems(alarmName, Qt::MatchExactly);
        if (named.isEmpty())
            return QStringLiteral("no alarm \u201C%1\u201D in the list").arg(alarmName);
        entry = List1->row(named.first());
    } else if (entry == platform::ListBox::noEntry && List1->ListCount() > 0) {
        entry = 0;
    }
    QMetaObject::invokeMethod(
        this, [this, minutes, entry] { startCountdownWith(minutes, entry); }, Qt::QueuedConnection);
    return QString();
}

// The entry is clicked even when chosen already, and the slider moved onto its value even when it
// holds it already: what the user's Change brings (the seconds set anew, a running countdown
// stopped) comes all the same.
void Form1::startCountdownWith(int minutes, int entry) {
    if (entry != platform::ListBox::noEntry) List1->setListIndex(static_cast<std::int16_t>(entry));
    if (HScroll1->Value() == minutes) {
        HScroll1_Change();
    } else {
        HScroll1->setValue(minutes);
    }
    Command1_Click();
}

// The notice's Again: Stop Alarm, then the countdown that ran out, with the alarm it played.
void Form1::startAgain() {
    Command4_Click();
    startCountdownWith(ranOut_.minutes, ranOut_.entry);
}

}  // namespace app
