#include "platform/controls/form_window.h"

#include "platform/log/categories.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "platform/controls/accessible_controls.h"
#include "platform/controls/twips.h"

namespace platform {

namespace {

// The clock face asks for "marlette", a face Linux desktops don't have. Font matching is told
// to draw it in a narrow bold sans. The time in its large type fits its surface in the narrow
// faces (fonts-liberation, fonts-urw-base35); DejaVu Sans Condensed, the last resort, cuts less
// of it than a face of normal width.
const QStringList& clockFaces() {
    static const QStringList faces{QStringLiteral("Liberation Sans Narrow"),
                                   QStringLiteral("Nimbus Sans Narrow"),
                                   QStringLiteral("DejaVu Sans Condensed")};
    return faces;
}
constexpr int kFacesThatFit = 2;

// Said once, at start-up, when no face that fits is installed.
void warnWithoutClockFaces() {
    const QStringList fitting = clockFaces().mid(0, kFacesThatFit);
    // A family that more than one foundry makes is listed as "Nimbus Sans Narrow [urw]".
    const QRegularExpression foundry(QStringLiteral(" \\[[^]]*\\]$"));
    const bool any = std::ranges::any_of(QFontDatabase::families(), [&](QString family) {
        return fitting.contains(family.remove(foundry));
    });
    if (!any)
        qCWarning(lcWindow,
                  "none of the clock face's fonts (%s) is installed: the time may be cut off. "
                  "Install fonts-liberation or fonts-urw-base35.",
                  qPrintable(fitting.join(QStringLiteral(", "))));
}

void addFontSubstitutes() {
    static const bool added = [] {
        QFont::insertSubstitutions(QStringLiteral("marlette"), clockFaces());
        warnWithoutClockFaces();
        return true;
    }();
    Q_UNUSED(added);
}

// The controls' type: the clock face's narrow faces, so the window is set in one face. At 8 points
// every caption and alarm name shows whole in the places the window gives them, and the
// countdown's two digits at 16 points leave room on either side inside their boxes.
QFont controlFont() {
    QFont font;
    font.setFamilies(clockFaces());
    font.setPointSizeF(8);
    return font;
}

}  // namespace

FormWindow::FormWindow() {
    addFontSubstitutes();
    setFont(controlFont());
    readThroughOwnInterface(this);
}

// Places are measured from the primary screen's top left corner, wherever that screen stands
// among the others.
QPoint FormWindow::screenOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

QSize FormWindow::frameMargins() const {
    return frameGeometry().size() - geometry().size();
}

int FormWindow::outerPixels(Edge edge) const {
    const QRect outer = frameGeometry();
    switch (edge) {
        case kLeft:
            return outer.x() - screenOrigin().x();
        case kTop:
            return outer.y() - screenOrigin().y();
        case kWidth:
            return outer.width();
        case kHeight:
            return outer.height();
    }
    return 0;
}

float FormWindow::read(Edge edge, int pixels) const {
    const auto& given = twips_[edge];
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
    move(screenOrigin().x() + toPixels(twips), frameGeometry().y());
}

void FormWindow::setTop(float twips) {
    twips_[kTop] = twips;
    move(frameGeometry().x(), screenOrigin().y() + toPixels(twips));
}

void FormWindow::setWidth(float twips) {
    twips_[kWidth] = twips;
    noteMargins();
    resize(toPixels(twips) - appliedMargins_.width(), height());
}

void FormWindow::setHeight(float twips) {
    twips_[kHeight] = twips;
    noteMargins();
    resize(width(), toPixels(twips) - appliedMargins_.height());
}

// The outer size is applied with the frame the window has now; once that is the window manager's
// frame, the start place and size are final.
void FormWindow::noteMargins() {
    appliedMargins_ = frameMargins();
    if (!appliedMargins_.isNull()) startPlaced_ = true;
}

// A window manager tells the size of its frame only once the window is shown; the outer size
// and place given before then are applied again with it. From then on the window's place and
// size are the user's: a maximise and restore or a new frame must not put it back.
bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (startPlaced_ || unloaded_ || frameMargins() == appliedMargins_) return handled;
    noteMargins();
    const auto given = twips_;
    if (given[kWidth] && given[kHeight])
        resize(toPixels(*given[kWidth]) - appliedMargins_.width(),
               toPixels(*given[kHeight]) - appliedMargins_.height());
    if (given[kLeft] && given[kTop])
        move(screenOrigin() + QPoint(toPixels(*given[kLeft]), toPixels(*given[kTop])));
    return handled;
}

std::int16_t FormWindow::WindowState() const {
    const Qt::WindowStates state = QWidget::windowState();
    if (state & Qt::WindowMinimized) return 1;
    if (state & Qt::WindowMaximized) return 2;
    return 0;
}

void FormWindow::setWindowState(std::int16_t state) {
    const Qt::WindowStates kept = QWidget::windowState() & Qt::WindowActive;
    const Qt::WindowStates asked = state == 1   ? Qt::WindowMinimized
                                   : state == 2 ? Qt::WindowMaximized
                                                : Qt::WindowNoState;
    QWidget::setWindowState(kept | asked);
    if (state == 0 && isVisible()) showNormal();
}

void FormWindow::Unload() {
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
    QWidget* window = QWidget::find(hWnd);
    if (!window) return 0;
    if (insertAfter == HWND_TOPMOST) window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!(flags & kNoSize)) window->resize(cx, cy);
    if (!(flags & kNoMove)) window->move(FormWindow::screenOrigin() + QPoint(x, y));
    if (flags & SWP_SHOWWINDOW) window->show();
    return 1;
}

}  // namespace platform
