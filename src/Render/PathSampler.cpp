/*
 * Turns a path into two arrays of equal size, the points and the length run up to each, so that a
 * fraction can be scaled to a distance and its segment found by search.
 */
#include "Render/PathSampler.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

PathSampler::PathSampler(const QPainterPath& path)
{
    // Subpaths are joined in order, as a path follow travels them.
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    for (const QPolygonF& polygon : polygons) {
        for (const QPointF& point : polygon) {
            // A repeated point would add a segment with no length and no direction.
            if (!m_points.empty() && point == m_points.back())
                continue;
            const double run = m_points.empty()
                ? 0.0
                : m_lengths.back() + std::hypot(point.x() - m_points.back().x(), point.y() - m_points.back().y());
            m_points.push_back(point);
            m_lengths.push_back(run);
        }
    }
}

size_t PathSampler::segmentAt(double distance) const
{
    // The segment [i, i + 1] holding the distance.
    const auto it = std::upper_bound(m_lengths.begin(), m_lengths.end(), distance);
    // With lengths 0, 10 and 30, distance 10 gives segment 1, and 30 gives index 2, held back to
    // the last segment, 1. Needs two points or more, which both callers check, as the size minus 2
    // would wrap.
    size_t index = size_t(std::max<std::ptrdiff_t>(it - m_lengths.begin() - 1, 0));
    return std::min(index, m_points.size() - 2);
}

QPointF PathSampler::pointAt(double f) const
{
    if (m_points.empty())
        return QPointF();
    if (m_points.size() == 1 || length() <= 0.0)
        return m_points.front();
    const double distance = std::clamp(f, 0.0, 1.0) * length();
    const size_t i = segmentAt(distance);
    const double span = m_lengths[i + 1] - m_lengths[i];
    const double local = span > 0 ? (distance - m_lengths[i]) / span : 0.0;
    return m_points[i] + (m_points[i + 1] - m_points[i]) * local;
}

double PathSampler::angleAt(double f) const
{
    if (m_points.size() < 2)
        return 0.0;
    const size_t i = segmentAt(std::clamp(f, 0.0, 1.0) * length());
    // The direction is that of the whole straight segment, so it jumps at each joint.
    const QPointF d = m_points[i + 1] - m_points[i];
    return std::atan2(d.y(), d.x());
}
