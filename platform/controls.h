#pragma once

#include <QGroupBox>

#include "platform/command_button.h"
#include "platform/control.h"
#include "platform/hscroll_bar.h"
#include "platform/interval_timer.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/picture_box.h"

namespace platform {

// A frame with a caption on its border; without one it draws the border alone.
using Frame = Control<QGroupBox>;

}  // namespace platform
