#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace platform {

// What screen readers read of the window's controls, through Qt's accessibility: a label's text
// beside its name, what a picture box has printed (the time, the date), a bar's filled part in per
// cent, a slider's value as words ("1 h 25 min") beside its number, and the form window as a
// frame named by its title. Installed once, before the first control is read; idempotent.
void installAccessibleControls();

// For the end of a control's constructor: screen readers read the control through its own
// interface. Qt may have made one while a base class was being constructed (QLabel's setText
// does, to tell of the name), which would then stay that base class's for good.
void readThroughOwnInterface(QWidget* control);

// A picture box read as a progress bar (0 to 100 per cent of its width filled from the left)
// instead of as the text it prints.
void readAsBar(QWidget* pictureBox);

// The words a screen reader says for a control's value, e.g. "1 h 25 min" for a slider at 85.
void setSpokenValue(QWidget* control, const QString& words);

// What a control shows may have changed. Looked at once the current procedure has drawn; when it
// did change, the accessibility bus is told, at most once a second for each control (a later
// change waits for the rest of the second), and not at all when nothing changed.
void noteShownChange(QWidget* control);

// Milliseconds until a change may be told: -1 when nothing changed, 0 at once, otherwise the rest
// of the second since the last telling (sinceLastMs -1: none yet).
constexpr qint64 kShownChangeSpacingMs = 1000;
constexpr qint64 shownChangeDelay(bool changed, qint64 sinceLastMs) {
    if (!changed) return -1;
    if (sinceLastMs < 0 || sinceLastMs >= kShownChangeSpacingMs) return 0;
    return kShownChangeSpacingMs - sinceLastMs;
}

}  // namespace platform
