#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace platform {

// "h:mm:ss AMPM": 9:15:05 PM; the hour after midnight and after noon shows as 12. The time
// separator and the AM and PM texts are the locale's (9.15.05 ip. in Finnish), English where it has
// none.
QString formatClockTime(const QTime& time, const QLocale& locale = QLocale());
// "ddd. mmm. d, yyyy": Tue. Mar. 5, 2002, with the locale's abbreviated names.
QString formatClockDate(const QDate& date, const QLocale& locale = QLocale());

}  // namespace platform
