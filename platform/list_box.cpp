/*
 * Turns QListWidget's signals into one Click. writing_ mutes the row-change connection while
 * setListIndex runs, and setListIndex then emits Click once itself. mousePressEvent covers presses
 * that leave the current row unchanged, since those raise no row change.
 */
#include "platform/list_box.h"

#include <QMouseEvent>

namespace platform {

ListBox::ListBox(QWidget* parent) : Control<QListWidget>(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (!writing_) emit Click();
    });
}

void ListBox::AddItem(const QString& item) {
    // Every signal is blocked during the add, so adding an entry raises no Click.
    const QSignalBlocker quiet(this);
    addItem(item);
}

void ListBox::setListIndex(std::int16_t index) {
    writing_ = true;
    setCurrentRow(index);
    // An index below zero also clears the selection, so -1 leaves no entry picked.
    if (index < 0) clearSelection();
    writing_ = false;
    emit Click();
}

void ListBox::setForeColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    const bool onEntry = itemAt(event->position().toPoint()) != nullptr;
    // A press on empty space gives no Click. A press that changed the row has already emitted
    // Click through the connection.
    if (onEntry && currentRow() == before) emit Click();
}

}  // namespace platform
