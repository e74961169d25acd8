#include "platform/controls/list_box.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/controls/focus_frame.h"

namespace platform {
namespace {

// Entries no wider than the list's inside, so the style elides a long name at the edge.
class FittingDelegate : public QStyledItemDelegate {
public:
    explicit FittingDelegate(QAbstractItemView& view) : QStyledItemDelegate(&view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), view_.viewport()->width()));
        return size;
    }

private:
    QAbstractItemView& view_;
};

}  // namespace

ListBox::ListBox(QWidget* parent) : Control<QListWidget>(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new FittingDelegate(*this));
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (!writing_) emit Click();
    });
}

void ListBox::AddItem(const QString& item) {
    const QSignalBlocker quiet(this);
    addItem(item);
    this->item(count() - 1)->setToolTip(item);
}

void ListBox::setListIndex(std::int16_t index) {
    writing_ = true;
    setCurrentRow(index);
    if (index < 0) clearSelection();
    writing_ = false;
    emit Click();
}

// A list whose text colour is fixed has its background fixed with it, white, so its entries read
// on a dark theme as on a light one; the chosen entry shows the other way round, white on the
// text colour.
void ListBox::setForeColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    colors.setColor(QPalette::Base, Qt::white);
    colors.setColor(QPalette::Highlight, color);
    colors.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colors);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    const bool onEntry = itemAt(event->position().toPoint()) != nullptr;
    if (onEntry && currentRow() == before) emit Click();
}

// Qt's item view makes the first entry current when the keyboard brings the focus in with none
// current, which would choose an alarm that shows no selection: the focus comes in and chooses
// nothing.
void ListBox::focusInEvent(QFocusEvent* event) {
    if (currentRow() >= 0) {
        QListWidget::focusInEvent(event);
    } else {
        QAbstractScrollArea::focusInEvent(event);
        setAttribute(Qt::WA_InputMethodEnabled, false);  // entries are not edited
    }
    viewport()->update();  // the focus frame
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (hasFocus()) drawFocusFrame(*viewport());
}

// Entries are laid out again when the list's inside narrows for a vertical scroll bar.
void ListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

// Nothing to scroll sideways to, also while a name is wider than the list before it is laid
// out again.
void ListBox::updateGeometries() {
    QListWidget::updateGeometries();
    horizontalScrollBar()->setRange(0, 0);
}

// With no entry chosen yet, End goes to the last entry (Qt's view goes to the first for any key).
QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveEnd && currentRow() < 0 && count() > 0)
        return model()->index(count() - 1, 0, rootIndex());
    return QListWidget::moveCursor(action, modifiers);
}

}  // namespace platform
