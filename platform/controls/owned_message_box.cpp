#include "platform/controls/owned_message_box.h"

#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace platform {
namespace {

// Qt centres a dialog's frame by a guessed title bar height and then places the inside where
// the frame should go, as the frame isn't known before the first map: the box opened a title
// bar too high. Placed here, once its size is known and before it is mapped, its inside is
// centred on the owner's inside.
class OwnedMessageBox : public QMessageBox {
public:
    OwnedMessageBox(QWidget& owner, const QString& title, const QString& text)
        : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, &owner), owner_(owner) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        move(centredOnOwner());
    }

private:
    QPoint centredOnOwner() const {
        const QRect inside = owner_.geometry();
        QPoint place = inside.center() - rect().center();
        const QScreen* screen = owner_.screen();
        if (!screen) return place;
        // The owner's frame stands for the box's own, which the window manager has not yet drawn.
        const QRect frame = owner_.frameGeometry();
        const QRect area = screen->availableGeometry().adjusted(
            inside.left() - frame.left(), inside.top() - frame.top(),
            inside.right() - frame.right(), inside.bottom() - frame.bottom());
        place.setX(
            std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
        place.setY(
            std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
        return place;
    }

    QWidget& owner_;
};

}  // namespace

void showOwnedMessageBox(QWidget& owner, const QString& title, const QString& text) {
    OwnedMessageBox box(owner, title, text);
    box.exec();
}

}  // namespace platform
