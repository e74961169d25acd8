#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// The text and number conversions the window's procedures are written in.
namespace platform {

// n blanks.
QString blanks(int n);
// The text made exactly `length` characters long: filled out with blanks, or cut.
QString fixedLength(const QString& text, int length);
// The number at the start of a text: blanks skipped, an optional sign, digits, an optional
// decimal point and digits; reading stops at the first character that can't continue it
// (a NUL at the latest). 0 when the text doesn't begin with a number.
double leadingNumber(QStringView text);
// The largest whole number not above x.
double wholePart(double x);
// Nearest 32-bit integer, a half to the even neighbour.
std::int32_t roundToInt32(double x);
// The plain decimal digits of a whole number, with a sign when negative.
QString decimalText(double wholeNumber);

}  // namespace platform
