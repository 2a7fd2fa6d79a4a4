#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

// A path flattened once into a polyline with its running length, so a point
// at a fraction of the length (constant speed) and the direction of travel
// there cost a binary search per frame.
class PathSampler
{
public:
    PathSampler() = default;
    explicit PathSampler(const QPainterPath& path);

    bool isEmpty() const { return m_points.empty(); }
    double length() const { return m_lengths.empty() ? 0.0 : m_lengths.back(); }

    // The point at fraction f (0...1) of the length.
    QPointF pointAt(double f) const;
    // The direction of travel at fraction f, in radians (atan2 of the
    // tangent, y growing downwards).
    double angleAt(double f) const;

private:
    size_t segmentAt(double distance) const;

    std::vector<QPointF> m_points;
    std::vector<double> m_lengths; // running length at each point
};
