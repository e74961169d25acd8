/*
 * A QLabel placed in twips whose setters turn small integer codes into Qt alignment and a border,
 * and write colours into its palette.
 */
#pragma once

#include <QLabel>

#include "platform/controls/control.h"

namespace platform {

class Label : public Control<QLabel> {
    Q_OBJECT

public:
    Label(const QString& caption, QWidget* parent);

    QString Caption() const { return text(); }
    // Screen readers hear of the change.
    void setCaption(const QString& caption);
    // 0 left, 1 right, 2 centred.
    void setAlignment(int alignment);
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);
    // 1 gives a one-pixel line and margins; any other value removes both.
    void setBorderStyle(int style);
    void setFontSize(float points);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool bordered_ = false;
};

}  // namespace platform
