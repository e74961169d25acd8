#pragma once

#include <QGroupBox>

#include "platform/controls/control.h"

namespace platform {

// A frame: a groove around its controls whose top line runs through the middle of its caption,
// drawn in the window's colours under any style. Without a caption the top line lies where it
// would with one, so frames side by side line up. It paints all of its area, so nothing of a
// frame it overlaps shows through.
class Frame : public Control<QGroupBox> {
    Q_OBJECT

public:
    explicit Frame(QWidget* parent);
    Frame(const QString& caption, QWidget* parent);

    // The groove's top row, in the frame's pixels.
    int lineTop() const;
    // Where the caption is drawn, with the gap it cuts in the top line.
    QRect captionRect() const;
    // The inside of the groove: the frame's controls lie within it.
    QRect insideRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
