#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

namespace platform {

// A top-level window whose place and size are its outer frame in twips, decorations included.
// Closing it asks queryUnload, then unload; either may refuse by setting cancel.
class FormWindow : public QWidget {
    Q_OBJECT

public:
    FormWindow();

    WId hWnd() { return winId(); }
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void setLeft(float twips);
    void setTop(float twips);
    void setWidth(float twips);
    void setHeight(float twips);
    // 0 normal (restores a minimised window), 1 minimised, 2 maximised.
    std::int16_t WindowState() const;
    void setWindowState(std::int16_t state);

    // The toolkit's Unload, from inside the unload handler: the window goes, no second event.
    void Unload();

    // Where places on the screen are measured from: the primary screen's top left corner.
    static QPoint screenOrigin();

protected:
    virtual void queryUnload(std::int16_t& cancel, std::int16_t unloadMode) = 0;
    virtual void unload(std::int16_t& cancel) = 0;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum Edge { kLeft, kTop, kWidth, kHeight };
    QSize frameMargins() const;
    void noteMargins();
    float read(Edge edge, int pixels) const;
    int outerPixels(Edge edge) const;

    // The last outer place and size given, read back while the window keeps their pixels.
    std::array<std::optional<float>, 4> twips_;
    bool unloaded_ = false;
    QSize appliedMargins_;      // the window manager's frame when the outer size was last applied
    bool startPlaced_ = false;  // applied with the window manager's first frame
};

// Keeps the window `hWnd` above all windows that are not kept on top when `insertAfter` is
// HWND_TOPMOST, places it at (x, y) and sizes it cx by cy unless the flags say to keep them, and
// shows it when the flags hold SWP_SHOWWINDOW.
constexpr WId HWND_TOPMOST = static_cast<WId>(-1);
constexpr unsigned SWP_SHOWWINDOW = 64;
int SetWindowPos(WId hWnd, WId insertAfter, int x, int y, int cx, int cy, unsigned flags);

}  // namespace platform
