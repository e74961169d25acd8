#pragma once

#include "platform/controls/command_button.h"
#include "platform/controls/control.h"
#include "platform/controls/frame.h"
#include "platform/controls/hscroll_bar.h"
#include "platform/controls/label.h"
#include "platform/controls/list_box.h"
#include "platform/controls/picture_box.h"
#include "platform/time/interval_timer.h"
