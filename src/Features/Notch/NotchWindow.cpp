/*
 * Holds one content widget in a panel window and passes two regions to PanelWindowing: where the
 * window shows and where it takes the pointer. Each setter stores its value and sends the region
 * that depends on it again. A new window starts with nothing visible and ignores the mouse until
 * its owner changes both.
 */
#include "Features/Notch/NotchWindow.h"

#include "Platform/PanelWindowing.h"

#include <QVBoxLayout>

NotchWindow::NotchWindow(PanelWindowing& windowing, QWidget* content, const QRect& frame)
    : QWidget(nullptr)
    , m_windowing(windowing)
{
    setObjectName(QStringLiteral("NotchWindow"));
    setWindowTitle(QStringLiteral("Kivo notch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    windowing.makePanel(this);
    setGeometry(frame);
    // Until something is drawn, nothing of the window shows.
    setVisibleRegion(QRegion());
    applyInputRegion();
}

NotchWindow::~NotchWindow() = default;

void NotchWindow::setMouseArea(std::function<QRegion()> area)
{
    m_mouseArea = std::move(area);
    applyInputRegion();
}

// An empty region gets no shadow room either, so the margins alone can't make part of the window
// show.
void NotchWindow::setVisibleRegion(const QRegion& region)
{
    m_visibleRegion = region;
    const QRegion room = region.isEmpty() ? QRegion() : QRegion(region.boundingRect().marginsAdded(m_shadowRoom));
    m_windowing.setVisibleRegion(this, region, room);
}

void NotchWindow::setShadowRoom(const QMargins& room)
{
    m_shadowRoom = room;
    setVisibleRegion(m_visibleRegion);
}

void NotchWindow::setFrame(const QRect& frame)
{
    setGeometry(frame);
    applyInputRegion();
}

void NotchWindow::orderFront()
{
    if (!isVisible())
        show();
    m_windowing.raise(this);
}

void NotchWindow::orderOut()
{
    hide();
}

void NotchWindow::setIgnoresMouse(bool ignores)
{
    if (ignores == m_ignoresMouse)
        return;
    m_ignoresMouse = ignores;
    applyInputRegion();
}

// An empty region lets every click through. The area callback is asked afresh on each call but not
// watched, so a change in its answer counts only at the next call.
void NotchWindow::applyInputRegion()
{
    QRegion region;
    if (!m_ignoresMouse)
        region = m_mouseArea ? m_mouseArea() : QRegion(rect());
    m_windowing.setInputRegion(this, region);
}
