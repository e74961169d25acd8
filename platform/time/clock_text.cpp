#include "platform/time/clock_text.h"

#include <algorithm>

namespace platform {
namespace {

// Some locales end their abbreviations with a full stop of their own; the pattern adds one.
QString withoutFullStop(QString name) {
    if (name.endsWith(QLatin1Char('.'))) name.chop(1);
    return name;
}

QString orEnglish(const QString& text, const char* english) {
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

// What stands between the hours and the minutes in the locale's short time format: "." in
// Finnish ("H.mm"). A colon where that is a word ("HH 'h' mm") or nothing.
QString timeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype minute = format.indexOf(QLatin1Char('m'));
    qsizetype hour = minute;
    while (hour > 0 && format[hour - 1].toLower() != QLatin1Char('h')) --hour;
    const QString between = format.mid(hour, minute - hour).trimmed();
    const bool punctuation =
        hour > 0 && !between.isEmpty() &&
        std::ranges::all_of(between, [](QChar c) { return c.isPunct() && c != QLatin1Char('\''); });
    return punctuation ? between : QStringLiteral(":");
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString formatClockTime(const QTime& time, const QLocale& locale) {
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString designator =
        time.hour() < 12 ? orEnglish(locale.amText(), "AM") : orEnglish(locale.pmText(), "PM");
    const QString separator = timeSeparator(locale);
    return QString::number(hour12) + separator + twoDigits(time.minute()) + separator +
           twoDigits(time.second()) + QLatin1Char(' ') + designator;
}

QString formatClockDate(const QDate& date, const QLocale& locale) {
    return QStringLiteral("%1. %2. %3, %4")
        .arg(withoutFullStop(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)))
        .arg(withoutFullStop(locale.monthName(date.month(), QLocale::ShortFormat)))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace platform
