#pragma once

#include <QPushButton>

#include "platform/controls/control.h"

namespace platform {

// A push button that Space, Return and Enter press while it has the focus, so that the window's
// buttons answer the keys a user tries first; Qt's buttons outside dialogs take Space alone. Its
// focus frame shows whenever it has the focus, as the window's other controls' do: Qt's shows
// only after the first key.
class CommandButton : public Control<QPushButton> {
    Q_OBJECT

public:
    using Control<QPushButton>::Control;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
