/*
 * Small conversions for the window's procedures: padding, fixed-width text, reading a leading
 * number, flooring, rounding to 32 bits and printing whole numbers.
 */
#include "platform/text/basic_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

QString blanks(int n) {
    return QString(std::max(n, 0), QLatin1Char(' '));
}

QString fixedLength(const QString& text, int length) {
    return text.left(length).leftJustified(length, QLatin1Char(' '));
}

double leadingNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    QString number;
    // The sign is kept even when no digit follows it, but the result is then 0.
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        number += c;
    }
    // A sign or point alone, such as "-.", has no digits and gives 0.
    return digits ? number.toDouble() : 0.0;
}

double wholePart(double x) {
    return std::floor(x);
}

std::int32_t roundToInt32(double x) {
    if (std::isnan(x)) return 0;
    const double even = std::nearbyint(x);  // the default rounding mode takes halves to even
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast holds values beyond the range at its ends; e.g. 3e9 gives
    // 2147483647.
    return static_cast<std::int32_t>(std::clamp(even, lowest, highest));
}

QString decimalText(double wholeNumber) {
    return QString::number(static_cast<long long>(wholeNumber));
}

}  // namespace platform
