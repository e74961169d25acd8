#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRawFont>

namespace platform {

// Draws text from images of its glyphs, each rendered once per colour and quarter-pixel phase.
// Qt renders glyphs larger than 64 pixels as paths on every call, which made the clock's large
// digits cost about a millisecond a tick.
class GlyphSprites {
public:
    // Draws `text` with its baseline starting at `baseline` (logical pixels of `target`).
    // Returns false, drawing nothing, for text that needs the full text engine: scripts other
    // than Latin and common punctuation, or characters the font doesn't have.
    bool draw(QImage& target, const QFont& font, const QColor& color, QPointF baseline,
              const QString& text);

    // The advance width of `text` in logical pixels, as draw lays it out; -1 where draw would
    // refuse the text.
    qreal width(const QFont& font, qreal ratio, const QString& text);

private:
    struct Sprite {
        QImage image;
        QPoint offset;  // of the image's top left from the glyph's whole-pixel origin
    };
    struct Layout {
        QString text;
        QList<quint32> glyphs;
        QList<QPointF> advances;
    };
    const Sprite& sprite(quint32 glyph, int phase, const QColor& color);
    void useFont(const QFont& font, qreal ratio);
    // The glyphs of `text` and their advances, or null where the full text engine is needed.
    const Layout* layOut(const QFont& font, qreal ratio, const QString& text);

    QFont font_;
    qreal ratio_ = 0;
    QRawFont raw_;
    QHash<quint64, Sprite> sprites_;
    Layout last_;  // text is measured, then drawn: laid out once for both
};

}  // namespace platform
