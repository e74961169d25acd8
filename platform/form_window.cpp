/*
 * Gives a Qt window form-style geometry in twips, a three-valued window state, and an unload path
 * through its close event. Each setter stores the twips it was given and then moves or resizes in
 * pixels. Each getter returns the stored value while the window still sits at the pixel that value
 * converts to, so a written value reads back unchanged despite rounding. Otherwise the getter
 * converts the current pixels. Width and height cover the whole frame, while resize sets the inner
 * size, so the setters subtract the frame margins.
 */
#include "platform/form_window.h"

#include <QCloseEvent>
#include <QFont>

#include "platform/twips.h"

namespace platform {

namespace {

// The clock face asks for "marlette", a face Linux desktops don't have. Font matching is told
// to draw it in a narrow bold sans, so the time in its large type fits its surface.
void addFontSubstitutes() {
    // A function-local static runs the substitution once, however many windows are built.
    static const bool added = [] {
        QFont::insertSubstitutions(
            QStringLiteral("marlette"),
            {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow"),
             QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    Q_UNUSED(added);
}

}  // namespace

FormWindow::FormWindow() {
    addFontSubstitutes();
}

QSize FormWindow::frameMargins() const {
    // The frame's extra size: a 1020×790 frame around a 1000×760 inner area gives 20×30.
    return frameGeometry().size() - geometry().size();
}

int FormWindow::outerPixels(Edge edge) const {
    const QRect outer = frameGeometry();
    switch (edge) {
        case kLeft:
            return outer.x();
        case kTop:
            return outer.y();
        case kWidth:
            return outer.width();
        case kHeight:
            return outer.height();
    }
    return 0;
}

float FormWindow::read(Edge edge, int pixels) const {
    const auto& given = twips_[edge];
    // For example, after setLeft(1000), Left() returns exactly 1000 as long as the frame stays at
    // toPixels(1000). Once the window is moved elsewhere, Left() converts the new pixel position
    // instead.
    return given && toPixels(*given) == pixels ? *given : toTwips(pixels);
}

float FormWindow::Left() const {
    return read(kLeft, outerPixels(kLeft));
}
float FormWindow::Top() const {
    return read(kTop, outerPixels(kTop));
}
float FormWindow::Width() const {
    return read(kWidth, outerPixels(kWidth));
}
float FormWindow::Height() const {
    return read(kHeight, outerPixels(kHeight));
}

void FormWindow::setLeft(float twips) {
    twips_[kLeft] = twips;
    move(toPixels(twips), frameGeometry().y());
}

void FormWindow::setTop(float twips) {
    twips_[kTop] = twips;
    move(frameGeometry().x(), toPixels(twips));
}

void FormWindow::setWidth(float twips) {
    twips_[kWidth] = twips;
    resize(toPixels(twips) - frameMargins().width(), height());
}

void FormWindow::setHeight(float twips) {
    twips_[kHeight] = twips;
    resize(width(), toPixels(twips) - frameMargins().height());
}

std::int16_t FormWindow::WindowState() const {
    const Qt::WindowStates state = QWidget::windowState();
    // Minimised is tested first, so a window that is both minimised and maximised reports 1.
    if (state & Qt::WindowMinimized) return 1;
    if (state & Qt::WindowMaximized) return 2;
    return 0;
}

void FormWindow::setWindowState(std::int16_t state) {
    // Only the active flag is carried over, so asking for minimised drops a maximised state, and
    // the reverse.
    const Qt::WindowStates kept = QWidget::windowState() & Qt::WindowActive;
    const Qt::WindowStates asked = state == 1   ? Qt::WindowMinimized
                                   : state == 2 ? Qt::WindowMaximized
                                                : Qt::WindowNoState;
    QWidget::setWindowState(kept | asked);
    // On a visible window, state 0 also restores the window on screen through showNormal.
    if (state == 0 && isVisible()) showNormal();
}

void FormWindow::Unload() {
    // Any later close event is then accepted at once, without asking queryUnload or unload.
    unloaded_ = true;
    hide();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    std::int16_t cancel = 0;
    queryUnload(cancel, 0);
    // Either handler can veto by leaving cancel nonzero; unload runs only when queryUnload did not
    // veto.
    if (cancel == 0) unload(cancel);
    if (cancel != 0) {
        event->ignore();
        return;
    }
    event->accept();
}

int SetWindowPos(WId hWnd, WId insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    constexpr unsigned kNoSize = 1;
    constexpr unsigned kNoMove = 2;
    // Returns 0 when the id names no widget and 1 otherwise. The only z-order request acted on is
    // topmost, and this function never clears that flag.
    QWidget* window = QWidget::find(hWnd);
    if (!window) return 0;
    if (insertAfter == HWND_TOPMOST) window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The flag bits are tested separately, so size, move and show can combine in one call.
    if (!(flags & kNoSize)) window->resize(cx, cy);
    if (!(flags & kNoMove)) window->move(x, y);
    if (flags & SWP_SHOWWINDOW) window->show();
    return 1;
}

}  // namespace platform
