/*
 * Splits minutes into hours and remainder, dropping a zero part: 85 gives "1 h 25 min", 120 gives
 * "2 h".
 */
#include "platform/time/interval_text.h"

namespace platform {

QString intervalText(int minutes) {
    if (minutes <= 0) return QString();
    const int hours = minutes / 60;
    if (hours == 0) return QStringLiteral("%1 min").arg(minutes);
    if (minutes % 60 == 0) return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes % 60);
}

}  // namespace platform
