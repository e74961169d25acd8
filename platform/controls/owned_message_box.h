#pragma once

#include <QString>

class QWidget;

namespace platform {

// A modal box with the text and an OK button, owned by `owner`: the window manager stacks it
// above the owner, and it opens centred on the owner's inside, wholly on the owner's screen.
// Returns when the box is closed.
void showOwnedMessageBox(QWidget& owner, const QString& title, const QString& text);

}  // namespace platform
