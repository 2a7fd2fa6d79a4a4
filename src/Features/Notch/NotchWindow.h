#pragma once

#include "Features/Notch/NotchSurface.h"

#include <QMargins>
#include <QRegion>
#include <QWidget>
#include <functional>

class PanelWindowing;

// The window both notch surfaces live in: frameless, never focused (not
// when shown, not when clicked), above the normal windows on every desktop,
// out of task bars and pagers, and click-through except where its owner lets
// the pointer in (by changing its input region, never by remapping it).
// Only its visible region is ever shown, and the room around it for a soft
// shadow only while a compositing manager blends it: the transparent rest
// of the window never covers what lies beneath, whether a compositing
// manager runs, came after the window was made or left since.
class NotchWindow : public QWidget, public NotchSurface
{
    Q_OBJECT
public:
    NotchWindow(PanelWindowing& windowing, QWidget* content, const QRect& frame);
    ~NotchWindow() override;

    // Where the window takes clicks while it does not ignore the mouse
    // (window coordinates); the whole window when unset.
    void setMouseArea(std::function<QRegion()> area);
    // Where the window draws its outline; nothing shows before it is set.
    void setVisibleRegion(const QRegion& region);
    // How far the soft shadow reaches beyond the outline's bounds where it
    // blends.
    void setShadowRoom(const QMargins& room);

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
    QRegion m_visibleRegion;
    QMargins m_shadowRoom;
};
