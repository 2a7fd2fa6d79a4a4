/*
 * Keeps the panel's state and tells observers of real changes only: each setter ignores an equal
 * value, and stores a new one before it emits, so a slot that reads the model back sees the new
 * state. Sizes are worked out on request, from fitScale() through openSize() to the shape and the
 * screen rectangle, so they follow the geometry and content size without a cache to refresh.
 */
#include "Features/Notch/NotchPanelModel.h"

#include <algorithm>

NotchPanelModel::NotchPanelModel(const NotchGeometry& geometry, QObject* parent)
    : QObject(parent)
    , m_geometry(geometry)
{
}

void NotchPanelModel::setPhase(Phase phase, NotchMotion::Kind motion)
{
    // The motion is dropped along with a repeated phase, so asking again can't restart or replace
    // a running animation.
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged(phase, motion);
}

void NotchPanelModel::setContentMounted(bool mounted)
{
    if (mounted == m_contentMounted)
        return;
    m_contentMounted = mounted;
    Q_EMIT contentMountedChanged(mounted);
}

void NotchPanelModel::setContentSize(const QSizeF& size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    Q_EMIT contentSizeChanged();
}

void NotchPanelModel::setGeometry(const NotchGeometry& geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    Q_EMIT geometryChanged();
}

void NotchPanelModel::setDropTargeted(bool targeted)
{
    if (targeted == m_dropTargeted)
        return;
    m_dropTargeted = targeted;
    Q_EMIT dropTargetedChanged(targeted);
}

double NotchPanelModel::fitScale() const
{
    const double maxH = m_geometry.maxPanelSize.height();
    const double cH = m_contentSize.height();
    // With a limit of 400, content 500 high scales to 0.8, while 1000 stops at the floor of 0.6.
    if (maxH < cH && cH > 0)
        return std::max(maxH / cH, 0.6);
    return 1;
}

QSizeF NotchPanelModel::openSize() const
{
    const QSizeF n = m_geometry.notchSize;
    const double scale = fitScale();
    // The minimums give empty content a real panel: a 200 by 32 notch opens to 320 by 96.
    return QSizeF(std::max(n.width() + 120, scale * m_contentSize.width()),
        std::max(n.height() + 64, scale * m_contentSize.height()));
}

QSizeF NotchPanelModel::shapeSize(Phase phase) const
{
    const QSizeF n = m_geometry.notchSize;
    switch (phase) {
    case Phase::closed:
        return m_geometry.hasNotch ? n : QSizeF(0.7 * n.width(), 0);
    case Phase::peek:
        return QSizeF(n.width() + 30, n.height() + 7);
    case Phase::open:
        return openSize();
    }
    return n;
}

double NotchPanelModel::topRadius(Phase phase) const
{
    switch (phase) {
    case Phase::closed:
        return m_geometry.hasNotch ? 4 : 0;
    case Phase::peek:
        return 7;
    case Phase::open:
        return 12;
    }
    return 0;
}

double NotchPanelModel::bottomRadius(Phase phase) const
{
    switch (phase) {
    case Phase::closed:
        return m_geometry.hasNotch ? 9 : 0;
    case Phase::peek:
        return 13;
    case Phase::open:
        return 30;
    }
    return 0;
}

QRectF NotchPanelModel::openRectOnScreen() const
{
    const QSizeF open = openSize();
    // The 12 added on each side matches topRadius() for the open phase; change them together.
    return QRectF(m_geometry.centerX - open.width() / 2 - 12, m_geometry.top, open.width() + 24, open.height());
}
