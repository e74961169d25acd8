#include "platform/controls/label.h"

#include "platform/controls/accessible_controls.h"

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

void Label::setBorderStyle(int style) {
    setFrameStyle(style == 1 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void Label::setFontSize(float points) {
    QFont face = font();
    face.setPointSizeF(points);
    setFont(face);
}

}  // namespace platform
