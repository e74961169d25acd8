#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace platform {

// The contrast ratio of two colours, 1 to 21: the relative luminance of the lighter plus 0.05
// over that of the darker plus 0.05 (sRGB, as WCAG 2 defines it).
double contrastRatio(const QColor& a, const QColor& b);

// The lines of a 3-D edge on a surface of colour `form`, lit from the top left. Each comes from
// the surface's own colour, moved toward black or white until it stands out from it by a set
// ratio, so an edge shows as clearly on a dark surface as on a light one, whatever the style.
struct EdgeColours {
    QColor shadow;      // outer line at the top and left of a well
    QColor darkShadow;  // inner line at the top and left of a well
    QColor light;       // inner line at the bottom and right of a well
    QColor highlight;   // outer line at the bottom and right of a well
};
EdgeColours edgeColours(const QColor& form);

// A well two pixels deep just inside `outer`.
void drawSunkenEdge(QPainter& painter, const QRect& outer, const EdgeColours& colours);
// A groove two pixels wide along the inside of `outer`, as a frame's border.
void drawEtchedRect(QPainter& painter, const QRect& outer, const EdgeColours& colours);

}  // namespace platform
