#include "platform/controls/picture_box.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/controls/accessible_controls.h"
#include "platform/controls/edges.h"
#include "platform/controls/focus_frame.h"

namespace platform {

PictureBox::PictureBox(QWidget* parent) : Control<QFrame>(parent) {
    backColor_ = palette().color(QPalette::Button);
    font_ = font();
    setFrameStyle(QFrame::NoFrame);
    setBorderStyle(1);
    setFocusPolicy(Qt::TabFocus);
    // Every pixel is painted here, so the frame behind is not painted again on each change.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImage();
    readThroughOwnInterface(this);
}

void PictureBox::setBackColor(const QColor& color) {
    backColor_ = color;
    Cls();
}

// A border is a well two pixels deep, drawn here rather than by the style, so that it shows the
// same on any desktop, also while nothing is drawn inside it yet.
void PictureBox::setBorderStyle(int style) {
    bordered_ = style == 1;
    const int edge = bordered_ ? 2 : 0;
    setContentsMargins(edge, edge, edge, edge);
    fitImage();
    update();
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
    printed_.clear();
    filledTo_ = 0;
    changed();
}

// Measured as Print lays it out, so that centred text is centred.
float PictureBox::TextWidth(const QString& text) const {
    const qreal drawn = glyphs_.width(font_, image_.devicePixelRatio(), text);
    return toTwips(drawn >= 0 ? drawn : QFontMetricsF(font_, this).horizontalAdvance(text));
}

void PictureBox::Print(const QString& text) {
    const QFontMetricsF metrics(font_, this);
    const QPointF baseline(currentX_ / twipsPerPixel(),
                           currentY_ / twipsPerPixel() + metrics.ascent());
    if (!glyphs_.draw(image_, font_, foreColor_, baseline, text)) {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(foreColor_);
        painter.drawText(baseline, text);
    }
    // The pen moves to the start of the next line.
    currentX_ = 0;
    currentY_ += toTwips(metrics.height());
    printed_ += text;
    changed();
}

void PictureBox::Line(int flags, float x1, float y1, float x2, float y2, const QColor& color) {
    const float tpp = twipsPerPixel();
    const QPointF from(x1 / tpp, y1 / tpp);
    const QPointF to(x2 / tpp, y2 / tpp);
    {
        QPainter painter(&image_);
        const QRectF box(from, to);
        if ((flags & lineBox) && (flags & lineFilled)) {
            painter.fillRect(box.normalized(), color);
        } else if (flags & lineBox) {
            painter.setPen(color);
            painter.drawRect(box.normalized());
        } else {
            painter.setPen(color);
            painter.drawLine(from, to);
        }
    }
    if ((flags & lineBox) && (flags & lineFilled) && std::min(x1, x2) <= 0)
        filledTo_ = std::max(filledTo_, std::max(x1, x2));
    currentX_ = x2;
    currentY_ = y2;
    changed();
}

float PictureBox::filledFraction() const {
    const float width = Width();
    return width > 0 ? std::clamp(filledTo_ / width, 0.0F, 1.0F) : 0.0F;
}

// Drawing often repeats what is already shown (the date, most digits of the time): once the
// current procedure has drawn, only the pixels that differ from the screen are repainted.
void PictureBox::changed() {
    noteShownChange(this);
    if (presentPending_) return;
    presentPending_ = true;
    QMetaObject::invokeMethod(this, &PictureBox::present, Qt::QueuedConnection);
}

void PictureBox::present() {
    presentPending_ = false;
    const QRect area = changedArea(shown_, image_);
    if (area.isEmpty()) return;
    if (area == image_.rect()) {
        shown_ = image_.copy();
    } else {
        const auto bytes = static_cast<std::size_t>(area.width()) * 4;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(shown_.scanLine(y) + area.left() * 4,
                        image_.constScanLine(y) + area.left() * 4, bytes);
    }
    const qreal ratio = image_.devicePixelRatio();
    const QRectF logical(area.x() / ratio, area.y() / ratio, area.width() / ratio,
                         area.height() / ratio);
    update(logical.toAlignedRect().translated(contentsRect().topLeft()));
}

namespace {

// Pixels are compared a block at a time: most of a row is usually unchanged.
constexpr int blockPixels = 16;

int firstDifference(const quint32* a, const quint32* b, int count) {
    int x = 0;
    while (x + blockPixels <= count && std::memcmp(a + x, b + x, blockPixels * 4) == 0)
        x += blockPixels;
    while (x < count && a[x] == b[x]) ++x;
    return x;
}

int lastDifference(const quint32* a, const quint32* b, int count) {
    int end = count;
    while (end - blockPixels >= 0 &&
           std::memcmp(a + end - blockPixels, b + end - blockPixels, blockPixels * 4) == 0)
        end -= blockPixels;
    while (end > 0 && a[end - 1] == b[end - 1]) --end;
    return end - 1;
}

}  // namespace

// The smallest rectangle of pixels in which two images of 32 bits a pixel differ; all of the
// image when their sizes differ.
QRect PictureBox::changedArea(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.format() != after.format()) return after.rect();
    const int width = after.width();
    int left = width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < after.height(); ++y) {
        const auto* was = reinterpret_cast<const quint32*>(before.constScanLine(y));
        const auto* now = reinterpret_cast<const quint32*>(after.constScanLine(y));
        if (std::memcmp(was, now, static_cast<std::size_t>(width) * 4) == 0) continue;
        const int first = firstDifference(was, now, width);
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, lastDifference(was, now, width));
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void PictureBox::paintEvent(QPaintEvent* event) {
    const QRect inside = contentsRect();
    {
        QPainter painter(this);
        painter.drawImage(inside.topLeft(), image_);
        if (bordered_ && !inside.contains(event->rect()))
            drawSunkenEdge(painter, rect(), edgeColours(palette().color(QPalette::Window)));
    }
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
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    if (!image_.isNull() && image_.deviceIndependentSize().toSize() == size &&
        image_.devicePixelRatio() == ratio)
        return;
    QImage fresh(size * ratio, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(backColor_);
    if (!image_.isNull()) {
        QPainter painter(&fresh);
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(fresh);
}

}  // namespace platform
