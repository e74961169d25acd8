#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Contrast measured on pixels, as WCAG 2 defines it: the relative luminance of the lighter colour
// plus 0.05 over that of the darker plus 0.05, from 1 (none) to 21 (black on white).
namespace contrast {

inline double luminance(const QColor& colour) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area have.
inline QColor commonest(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) std::tie(best, most) = std::pair(it.key(), it.value());
    return QColor::fromRgb(best);
}

// A text's ink and its background, from an area that holds the text and its background alone:
// the background is the commonest colour; the ink is the colour that stands out from it the most,
// among enough pixels to be strokes rather than a stray dot (the eighth most contrasting pixel),
// so the anti-aliased edges of the letters don't count against it.
struct Reading {
    QColor ink;
    QColor background;
    double ratio = 1;
    int inkPixels = 0;  // pixels at least 4.5:1 against the background
};

inline Reading readText(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    Reading reading;
    if (inside.isEmpty()) return reading;
    reading.background = commonest(image, inside);
    std::vector<std::pair<double, QRgb>> pixels;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = QColor::fromRgb(image.pixel(x, y));
            const double r = ratio(colour, reading.background);
            pixels.emplace_back(r, colour.rgb());
            if (r >= 4.5) ++reading.inkPixels;
        }
    constexpr std::size_t kStroke = 8;
    const std::size_t k = std::min(kStroke, pixels.size()) - 1;
    std::nth_element(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(k), pixels.end(),
                     std::greater<>());
    reading.ratio = pixels[k].first;
    reading.ink = QColor::fromRgb(pixels[k].second);
    return reading;
}

}  // namespace contrast
