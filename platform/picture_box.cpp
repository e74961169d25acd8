/*
 * A drawing surface that keeps its content in an offscreen image. Cls, Print and Line paint into
 * the image using twip coordinates and move a current pen position. paintEvent copies the image
 * inside the frame, then draws the frame and a focus outline. fitImage resizes the image whenever
 * the border or the widget size changes.
 */
#include "platform/picture_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include "platform/focus_frame.h"

namespace platform {

PictureBox::PictureBox(QWidget* parent) : Control<QFrame>(parent) {
    backColor_ = palette().color(QPalette::Button);
    font_ = font();
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    // This runs after the frame style is set, so the first image matches the inside of the border.
    fitImage();
}

void PictureBox::setBackColor(const QColor& color) {
    backColor_ = color;
    // Changing the back colour clears everything drawn and sends the pen home.
    Cls();
}

void PictureBox::setBorderStyle(int style) {
    // Only style 1 gets a sunken border, and any other value removes it. The image is fitted again
    // because the border changes the contents area.
    setFrameStyle(style == 1 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    fitImage();
}

void PictureBox::setFontName(const QString& face) {
    font_.setFamily(face);
}

void PictureBox::setFontBold(bool bold) {
    font_.setBold(bold);
}

void PictureBox::setFontSize(float points) {
    font_.setPointSizeF(points);
}

void PictureBox::Cls() {
    image_.fill(backColor_);
    currentX_ = 0;
    currentY_ = 0;
    update();
}

// Measured as Print lays it out, so that centred text is centred.
float PictureBox::TextWidth(const QString& text) const {
    const qreal drawn = glyphs_.width(font_, image_.devicePixelRatio(), text);
    // A negative width from glyphs_ means it cannot lay the text out, so Qt's own measure is used
    // instead.
    return toTwips(drawn >= 0 ? drawn : QFontMetricsF(font_, this).horizontalAdvance(text));
}

void PictureBox::Print(const QString& text) {
    const QFontMetricsF metrics(font_, this);
    // The pen marks the top of the text; adding the ascent gives the baseline in pixels.
    const QPointF baseline(currentX_ / twipsPerPixel(),
                           currentY_ / twipsPerPixel() + metrics.ascent());
    // When glyphs_ does not draw the text, QPainter draws it with the same font and colour.
    if (!glyphs_.draw(image_, font_, foreColor_, baseline, text)) {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(foreColor_);
        painter.drawText(baseline, text);
    }
    // The pen moves to the start of the next line.
    currentX_ = 0;
    currentY_ += toTwips(metrics.height());
    update();
}

void PictureBox::Line(int flags, float x1, float y1, float x2, float y2, const QColor& color) {
    const float tpp = twipsPerPixel();
    const QPointF from(x1 / tpp, y1 / tpp);
    const QPointF to(x2 / tpp, y2 / tpp);
    {
        QPainter painter(&image_);
        const QRectF box(from, to);
        // Flags 2 and 4 together fill the box, 2 alone outlines it, and anything else draws a
        // line. Normalizing lets the corners come in any order.
        if ((flags & 2) && (flags & 4)) {
            painter.fillRect(box.normalized(), color);
        } else if (flags & 2) {
            painter.setPen(color);
            painter.drawRect(box.normalized());
        } else {
            painter.setPen(color);
            painter.drawLine(from, to);
        }
    }
    // The pen ends at the second point, in twips.
    currentX_ = x2;
    currentY_ = y2;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), image_);
    }
    // The frame is drawn after the image so that the border stays on top.
    QFrame::paintEvent(event);
    if (hasFocus()) drawFocusFrame(*this);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitImage();
}

// The image covers the inside of the border at the screen's device pixel ratio, so text stays
// sharp on high-density screens; what was drawn is kept.
void PictureBox::fitImage() {
    const qreal ratio = devicePixelRatioF();
    // The image is never smaller than one pixel, even when the widget has no inside area.
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    if (!image_.isNull() && image_.deviceIndependentSize().toSize() == size &&
        image_.devicePixelRatio() == ratio)
        return;
    QImage fresh(size * ratio, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(backColor_);
    if (!image_.isNull()) {
        QPainter painter(&fresh);
        // Old content keeps its top-left corner. A larger image shows back colour around it, and a
        // smaller one crops it.
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(fresh);
}

}  // namespace platform
