/*
 * Derives the lines of a 3-D edge from a surface colour by contrast, then paints wells and grooves
 * with them. luminance gives a colour's relative luminance, contrastRatio compares two of them,
 * and towards blends a colour toward black or white until that ratio is met. edgeColours asks
 * towards for four lines, and the draw functions lay each line down as one-pixel fillRect strips.
 */
#include "platform/controls/edges.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double luminance(const QColor& colour) {
    auto linear = [](double channel) {
        // Undoes the sRGB curve: channels up to 0.04045 are linear, and those above follow a 2.4
        // power.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// The first colour on the way from `from` to `to`, in steps of 1/64, that stands out from `from`
// by `ratio`; `to` itself when none does.
QColor towards(const QColor& from, const QColor& to, double ratio) {
    constexpr int kSteps = 64;
    // At most 63 blends are tried, since step 64 would be `to` itself, which is returned after the
    // loop.
    for (int step = 1; step < kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        const QColor mixed =
            QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                             static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                             static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
        if (contrastRatio(from, mixed) >= ratio) return mixed;
    }
    return to;
}

// A line of a ratio this strong against the surface shows as an edge; a weaker one shades it.
constexpr double kEdge = 3.5;
constexpr double kShade = 1.8;

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Black against white: luminances 0 and 1 give 1.05 / 0.05 = 21, the top of the range; a
    // colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

EdgeColours edgeColours(const QColor& form) {
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return {towards(form, black, kShade), towards(form, black, kEdge), towards(form, white, kShade),
            towards(form, white, kEdge)};
}

void drawSunkenEdge(QPainter& painter, const QRect& outer, const EdgeColours& colours) {
    auto bevel = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        // Starts one row down, so the top right corner keeps the top-left colour.
        painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
    };
    bevel(outer, colours.shadow, colours.highlight);
    // The second ring sits one pixel inside the first and uses the stronger pair of colours.
    bevel(outer.adjusted(1, 1, -1, -1), colours.darkShadow, colours.light);
}

void drawEtchedRect(QPainter& painter, const QRect& outer, const EdgeColours& colours) {
    const QRect groove = outer.adjusted(0, 0, -1, -1);
    auto box = [&](const QRect& r, const QColor& colour) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
    };
    // Light is drawn first, one pixel down and right, so the shadow box drawn over it leaves it
    // showing only below and right of each shadow line.
    box(groove.translated(1, 1), colours.light);
    box(groove, colours.shadow);
}

}  // namespace platform
