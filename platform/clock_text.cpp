/*
 * Formats a time as 12-hour clock text ("h:mm:ss AM") and a date as abbreviated day and month
 * names, day and four-digit year, using the locale's words.
 */
#include "platform/clock_text.h"

namespace platform {
namespace {

// Some locales end their abbreviations with a full stop of their own; the pattern adds one.
QString withoutFullStop(QString name) {
    // Drops only one trailing full stop, so the pattern's own ". " is not doubled.
    if (name.endsWith(QLatin1Char('.'))) name.chop(1);
    return name;
}

QString orEnglish(const QString& text, const char* english) {
    // Locales with no AM/PM text get the English designator.
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

}  // namespace

QString formatClockTime(const QTime& time, const QLocale& locale) {
    // Midnight and noon map to 12; hour 13 gives 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString designator =
        time.hour() < 12 ? orEnglish(locale.amText(), "AM") : orEnglish(locale.pmText(), "PM");
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(designator);
}

QString formatClockDate(const QDate& date, const QLocale& locale) {
    // The year is zero-padded to four digits: 987 prints as "0987".
    return QStringLiteral("%1. %2. %3, %4")
        .arg(withoutFullStop(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)))
        .arg(withoutFullStop(locale.monthName(date.month(), QLocale::ShortFormat)))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace platform
