#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QStringList>

#include "platform/controls/control.h"
#include "platform/text/glyph_sprites.h"

namespace platform {

// Flags of PictureBox::Line.
constexpr int lineBox = 2;
constexpr int lineFilled = 4;
// The progress bars' flags: a filled box, with 32 set as well.
constexpr int lineFilledBox = 38;

// A drawing surface with a pen position, text output and boxes, all in twips. What is drawn is
// kept in an image and repainted from it, until Cls.
class PictureBox : public Control<QFrame> {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent);

    void setAutoRedraw(bool on) { autoRedraw_ = on; }
    bool AutoRedraw() const { return autoRedraw_; }
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color) { foreColor_ = color; }
    // 0 none, 1 (the default) a sunken border.
    void setBorderStyle(int style);
    void setFontName(const QString& face);
    void setFontBold(bool bold);
    void setFontSize(float points);

    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    void setCurrentX(float x) { currentX_ = x; }
    void setCurrentY(float y) { currentY_ = y; }

    void Cls();
    float TextWidth(const QString& text) const;
    // The text in the fore colour, the top left of its first character cell at the pen.
    void Print(const QString& text);
    // Flags: lineBox a box between the corners, with lineFilled filled with the colour; otherwise
    // a straight line.
    void Line(int flags, float x1, float y1, float x2, float y2, const QColor& color);

    // What the surface shows inside its border, for tests and screenshots.
    const QImage& image() const { return image_; }
    // What was drawn since Cls, as a screen reader reads it: the lines printed, and how much of
    // the width filled boxes cover from the left edge (0 to 1).
    QString printedText() const { return printed_.join(QLatin1Char('\n')); }
    float filledFraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();
    void changed();
    void present();
    static QRect changedArea(const QImage& before, const QImage& after);

    QImage image_;
    QImage shown_;  // what the screen shows, to repaint only what changed
    bool presentPending_ = false;
    mutable GlyphSprites glyphs_;  // a cache, also of the widths TextWidth measures
    QFont font_;
    QColor backColor_;
    QColor foreColor_{Qt::black};
    bool autoRedraw_ = false;
    bool bordered_ = false;
    float currentX_ = 0;
    float currentY_ = 0;
    QStringList printed_;
    float filledTo_ = 0;  // twips from the left edge
};

}  // namespace platform
