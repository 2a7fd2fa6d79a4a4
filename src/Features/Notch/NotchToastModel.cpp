/*
 * Holds what the toast window shows and computes its outline's size and radii for the shown and
 * hidden states. Each setter emits only on a real change, so setting the same value twice starts
 * nothing.
 */
#include "Features/Notch/NotchToastModel.h"

#include <algorithm>

NotchToastModel::NotchToastModel(const NotchGeometry& geometry, QObject* parent)
    : QObject(parent)
    , m_geometry(geometry)
{
}

void NotchToastModel::setToast(const std::optional<NotchToastItem>& toast)
{
    if (toast == m_toast)
        return;
    m_toast = toast;
    Q_EMIT toastChanged();
}

void NotchToastModel::setShown(bool shown, NotchMotion::Kind motion)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged(shown, motion);
}

void NotchToastModel::setGeometry(const NotchGeometry& geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    Q_EMIT geometryChanged();
}

void NotchToastModel::setContentSize(const QSizeF& size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    Q_EMIT contentSizeChanged();
}

QSizeF NotchToastModel::shapeSize(bool shown) const
{
    const QSizeF n = m_geometry.notchSize;
    // At least 96 wider and 40 taller than the notch, at most 560 by 120: a 200 by 32 notch with
    // 300 by 60 content gives 300 by 72.
    if (shown)
        return QSizeF(std::min(std::max(n.width() + 96, m_contentSize.width()), 560.0),
            std::min(std::max(n.height() + 40, m_contentSize.height()), 120.0));
    // Without a notch the hidden shape has no height, so it grows out of the screen's edge.
    return m_geometry.hasNotch ? n : QSizeF(0.7 * n.width(), 0);
}

double NotchToastModel::topRadius(bool shown) const
{
    return shown ? 10 : (m_geometry.hasNotch ? 4 : 0);
}

double NotchToastModel::bottomRadius(bool shown) const
{
    return shown ? 22 : (m_geometry.hasNotch ? 9 : 0);
}
