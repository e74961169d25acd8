#pragma once

#include <QString>

namespace platform {

// A countdown's interval of whole minutes in hours and minutes, as "25 min", "2 h" or
// "1 h 25 min"; empty for 0 or less.
QString intervalText(int minutes);

}  // namespace platform
