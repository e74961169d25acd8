#pragma once

#include <QPushButton>

#include "platform/controls/control.h"

namespace platform {

// A push button that Space, Return and Enter press while it has the focus, so that the window's
// buttons answer the keys a user tries first; Qt's buttons outside dialogs take Space alone.
class CommandButton : public Control<QPushButton> {
    Q_OBJECT

public:
    using Control<QPushButton>::Control;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform
