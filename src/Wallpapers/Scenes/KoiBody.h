#pragma once

#include "Wallpapers/Scenes/KoiPatterns.h"

#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace Koi {

// One pose of a swimming koi: the nine paths of its layers for one phase of
// the body wave, in the coordinates of the koi's layer box. The body runs
// from the nose (origin) back along -x; its centre line bends by `turn`
// and carries a travelling wave of phase phi. Every pose of one fish has
// the same element structure in each path, so the layers can morph from
// pose to pose.
class Pose
{
public:
    Pose(double phi, double turn, double L, const QPointF& origin, const Pattern& pattern);

    QPainterPath body; // closed outline, head to tail root
    QPainterPath silhouette; // fins, then body (the shadow's shape)
    QPainterPath fins; // tail fin and the four side fins
    QPainterPath finEdges; // the same outlines, for stroking
    QPainterPath rays; // 22 open segments: 6 in the tail, 4 per side fin
    QPainterPath hi;
    QPainterPath sumi;
    QPainterPath spine; // the back highlight band
    QPainterPath eyes;

    // The body's half-width in body lengths at station s from the nose.
    static double halfWidth(double s);
    // A closed uniform Catmull-Rom spline through the points; empty for
    // fewer than three.
    static QPainterPath smoothClosed(const std::vector<QPointF>& points);

private:
    // The layer point at body coordinates (s along, v across), in body
    // lengths, for this pose's bend and wave.
    QPointF point(double s, double v) const;
    double centreLine(double s) const;
    QPainterPath blobs(const std::vector<Blob>& list) const;

    double m_phi;
    double m_turn;
    double m_length;
    QPointF m_origin;
};

} // namespace Koi
