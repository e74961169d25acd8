// Any text (UTF-16 from the bytes): the number read is finite or infinite, never NaN, and agrees
// with reading the same text padded with what can't continue a number.

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/text/basic_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data),
                                            static_cast<qsizetype>(size / 2));
    const double value = platform::leadingNumber(text);
    if (std::isnan(value)) std::abort();
    const double padded = platform::leadingNumber(text + QStringLiteral("x 1"));
    if (!(padded == value)) std::abort();
    // The same bytes read as Latin-1: any byte value, NULs included.
    const QString latin =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (std::isnan(platform::leadingNumber(latin))) std::abort();
    return 0;
}
