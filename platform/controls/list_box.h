#pragma once

#include <QListWidget>
#include <cstdint>

#include "platform/controls/control.h"

namespace platform {

// A list with one selected entry. Click comes when the user picks an entry (by the mouse, also
// the one already picked, or by the keys) and inside every write of ListIndex; AddItem and the
// keyboard focus coming in raise nothing. Names wider than the list are elided at its edge, never
// scrolled to; each entry's tooltip is its whole name.
class ListBox : public Control<QListWidget> {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent);

    // ListIndex when no entry is selected.
    static constexpr std::int16_t noEntry = -1;

    void AddItem(const QString& item);
    std::int16_t ListIndex() const { return static_cast<std::int16_t>(currentRow()); }
    void setListIndex(std::int16_t index);
    int ListCount() const { return count(); }
    // The entries' colour; the background is then white.
    void setForeColor(const QColor& color);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool writing_ = false;
};

}  // namespace platform
