#include "platform/controls/frame.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/controls/edges.h"
#include "platform/controls/twips.h"

namespace platform {
namespace {

// The caption begins this far from the frame's left edge, and the gap it cuts in the top line is
// this much wider than the text on either side.
constexpr float kCaptionLeftTwips = 90;
constexpr int kGapPixels = 2;

}  // namespace

Frame::Frame(QWidget* parent) : Frame(QString(), parent) {}

Frame::Frame(const QString& caption, QWidget* parent) : Control<QGroupBox>(caption, parent) {
    setAutoFillBackground(true);
}

int Frame::lineTop() const {
    return QFontMetrics(font()).height() / 2;
}

QRect Frame::captionRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics metrics(font());
    return {toPixels(kCaptionLeftTwips), 0, metrics.horizontalAdvance(title()), metrics.height()};
}

QRect Frame::insideRect() const {
    return rect().adjusted(2, lineTop() + 2, -2, -2);
}

void Frame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor form = palette().color(QPalette::Window);
    drawEtchedRect(painter, rect().adjusted(0, lineTop(), 0, 0), edgeColours(form));
    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    painter.fillRect(caption.adjusted(-kGapPixels, 0, kGapPixels, 0), form);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

}  // namespace platform
