/*
 * Paints the current style's focus rectangle one pixel inside a widget, on its window colour; call
 * it from that widget's paint event, as it opens a painter on it.
 */
#include "platform/controls/focus_frame.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace platform {

void drawFocusFrame(QWidget& widget) {
    QStylePainter painter(&widget);
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = widget.rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = widget.palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace platform
