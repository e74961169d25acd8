#include "platform/controls/label.h"

#include <QPainter>

#include "platform/controls/accessible_controls.h"
#include "platform/controls/edges.h"

namespace platform {

Label::Label(const QString& caption, QWidget* parent) : Control<QLabel>(caption, parent) {
    setAlignment(0);
    readThroughOwnInterface(this);
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    noteShownChange(this);
}

void Label::setAlignment(int alignment) {
    const Qt::Alignment horizontal = alignment == 2   ? Qt::AlignHCenter
                                     : alignment == 1 ? Qt::AlignRight
                                                      : Qt::AlignLeft;
    // Vertically centred: the large digits of a short label would otherwise lose their foot.
    QLabel::setAlignment(horizontal | Qt::AlignVCenter);
}

void Label::setBackColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
    setAutoFillBackground(true);
}

void Label::setForeColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

// A single line, drawn here in the shade of a well's edge on the window, so that it looks the same
// under any style and leaves the most room inside.
void Label::setBorderStyle(int style) {
    bordered_ = style == 1;
    const int edge = bordered_ ? 1 : 0;
    setContentsMargins(edge, edge, edge, edge);
    update();
}

void Label::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!bordered_) return;
    const QWidget* container = parentWidget() ? parentWidget() : this;
    QPainter painter(this);
    painter.setPen(edgeColours(container->palette().color(QPalette::Window)).darkShadow);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Label::setFontSize(float points) {
    QFont face = font();
    face.setPointSizeF(points);
    setFont(face);
}

}  // namespace platform
