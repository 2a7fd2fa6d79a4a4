#pragma once

#include "Features/Notch/NotchSurface.h"

#include <QRegion>
#include <QWidget>
#include <functional>

class PanelWindowing;

// The window both notch surfaces live in: frameless, never focused (not
// when shown, not when clicked), above the normal windows on every desktop,
// out of task bars and pagers, and click-through except where its owner lets
// the pointer in (by changing its input region, never by remapping it).
// Without a compositing manager only the visible region is drawn, so the
// transparent rest of the window never covers the desktop.
class NotchWindow : public QWidget, public NotchSurface
{
    Q_OBJECT
public:
    NotchWindow(PanelWindowing& windowing, QWidget* content, const QRect& frame);
    ~NotchWindow() override;

    // Where the window takes clicks while it does not ignore the mouse
    // (window coordinates); the whole window when unset.
    void setMouseArea(std::function<QRegion()> area);
    // Where the window is drawn when it cannot blend.
    void setVisibleRegion(const QRegion& region);
    bool canBlend() const { return m_canBlend; }

    void setFrame(const QRect& frame) override;
    QRect frame() const override { return geometry(); }
    void orderFront() override;
    void orderOut() override;
    bool isOnScreen() const override { return isVisible(); }
    void setIgnoresMouse(bool ignores) override;
    bool ignoresMouse() const override { return m_ignoresMouse; }

private:
    void applyInputRegion();

    PanelWindowing& m_windowing;
    std::function<QRegion()> m_mouseArea;
    bool m_ignoresMouse = true;
    bool m_canBlend = true;
    QRegion m_visibleRegion;
};
