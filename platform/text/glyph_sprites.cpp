/*
 * Draws text of simple scripts into an image from cached glyph images instead of painting each
 * string anew. layOut maps the text to glyph indexes and kerned advances through a raw font sized
 * by the pixel ratio, and keeps only the last layout. draw walks those advances and fetches or
 * renders a sprite for each glyph, quarter-pixel phase and colour. A change of font or ratio drops
 * both caches. width and draw give -1 or false when the text can't be laid out this way.
 */
#include "platform/text/glyph_sprites.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace platform {
namespace {

constexpr int kPhases = 4;  // quarter pixels

// A character outside the Latin, Common and Inherited scripts, or any surrogate, rules the whole
// text out.
bool simpleScript(const QString& text) {
    for (const QChar c : text) {
        const QChar::Script script = c.script();
        if (script != QChar::Script_Latin && script != QChar::Script_Common &&
            script != QChar::Script_Inherited)
            return false;
        if (c.isSurrogate()) return false;
    }
    return true;
}

}  // namespace

void GlyphSprites::useFont(const QFont& font, qreal ratio) {
    if (raw_.isValid() && font == font_ && ratio == ratio_) return;
    font_ = font;
    ratio_ = ratio;
    raw_ = QRawFont::fromFont(font);
    if (raw_.isValid()) raw_.setPixelSize(raw_.pixelSize() * ratio);
    sprites_.clear();
    last_ = {};
}

const GlyphSprites::Sprite& GlyphSprites::sprite(quint32 glyph, int phase, const QColor& color) {
    // The glyph sits above bit 34, the phase (0 to 3) in bits 32 and 33, and the colour's 32-bit
    // ARGB below them.
    const quint64 key = (quint64(glyph) << 34) | (quint64(phase) << 32) | color.rgba();
    auto found = sprites_.constFind(key);
    if (found != sprites_.constEnd()) return *found;
    const QPainterPath path = raw_.pathForGlyph(glyph);
    const QRectF bounds = path.boundingRect().translated(qreal(phase) / kPhases, 0);
    Sprite made;
    // One spare pixel on each side holds the antialiased edge; e.g. bounds from 0.3 to 5.6 give an
    // offset of -1 and a width of 6 + 1 + 2 = 9.
    made.offset = QPoint(int(std::floor(bounds.left())) - 1, int(std::floor(bounds.top())) - 1);
    const QSize size(int(std::ceil(bounds.right())) - made.offset.x() + 2,
                     int(std::ceil(bounds.bottom())) - made.offset.y() + 2);
    made.image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    made.image.fill(Qt::transparent);
    {
        QPainter painter(&made.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-made.offset.x() + qreal(phase) / kPhases, -made.offset.y());
        painter.fillPath(path, color);
    }
    return *sprites_.insert(key, std::move(made));
}

const GlyphSprites::Layout* GlyphSprites::layOut(const QFont& font, qreal ratio,
                                                 const QString& text) {
    if (!simpleScript(text)) return nullptr;
    useFont(font, ratio);
    if (!raw_.isValid()) return nullptr;
    if (last_.text != text) {
        Layout fresh{text, raw_.glyphIndexesForString(text), {}};
        // A glyph count that differs from the character count, or glyph 0 (none in the font),
        // refuses the text.
        if (fresh.glyphs.size() != text.size() || fresh.glyphs.contains(0u)) return nullptr;
        fresh.advances = raw_.advancesForGlyphIndexes(
            fresh.glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
        last_ = std::move(fresh);
    }
    return &last_;
}

qreal GlyphSprites::width(const QFont& font, qreal ratio, const QString& text) {
    const Layout* layout = layOut(font, ratio, text);
    if (!layout) return -1;
    qreal total = 0;
    for (const QPointF& advance : layout->advances) total += advance.x();
    // The advances are in scaled pixels; dividing by the ratio gives the width in unscaled units.
    return total / ratio;
}

bool GlyphSprites::draw(QImage& target, const QFont& font, const QColor& color, QPointF baseline,
                        const QString& text) {
    const qreal ratio = target.devicePixelRatio();
    const Layout* layout = layOut(font, ratio, text);
    if (!layout) return false;
    const QList<quint32>& glyphs = layout->glyphs;
    const QList<QPointF>& advances = layout->advances;

    QPainter painter(&target);
    painter.scale(1 / ratio, 1 / ratio);  // work in the image's own pixels
    qreal x = baseline.x() * ratio;
    // The baseline is rounded to a whole pixel, since sprites are shifted only horizontally, in
    // quarter pixels.
    const qreal y = std::round(baseline.y() * ratio);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const qreal whole = std::floor(x);
        // E.g. x = 10.6 gives whole 10 and phase int(2.4) = 2, a sprite drawn half a pixel right
        // of 10.
        const int phase = int((x - whole) * kPhases) % kPhases;
        const Sprite& s = sprite(glyphs[i], phase, color);
        painter.drawImage(QPoint(int(whole), int(y)) + s.offset, s.image);
        x += advances[i].x();
    }
    return true;
}

}  // namespace platform
