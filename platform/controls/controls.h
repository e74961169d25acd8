#pragma once

#include <QGroupBox>

#include "platform/controls/command_button.h"
#include "platform/controls/control.h"
#include "platform/controls/hscroll_bar.h"
#include "platform/controls/label.h"
#include "platform/controls/list_box.h"
#include "platform/controls/picture_box.h"
#include "platform/time/interval_timer.h"

namespace platform {

// A frame with a caption on its border; without one it draws the border alone.
using Frame = Control<QGroupBox>;

}  // namespace platform
