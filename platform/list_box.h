#pragma once

#include <QListWidget>
#include <cstdint>

#include "platform/control.h"

namespace platform {

// A list with one selected entry. Click comes when the user picks an entry, also the one already
// picked, and inside every write of ListIndex; AddItem raises nothing.
class ListBox : public Control<QListWidget> {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent);

    void AddItem(const QString& item);
    std::int16_t ListIndex() const { return static_cast<std::int16_t>(currentRow()); }
    void setListIndex(std::int16_t index);
    int ListCount() const { return count(); }
    void setForeColor(const QColor& color);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool writing_ = false;
};

}  // namespace platform
