#pragma once

#include "Features/Pet/PV.h"

#include <QTransform>
#include <set>
#include <vector>

class QPainterPath;

// The two shapes every outline of the pet is made of.
class PetOutline
{
public:
    // Appends one closed smooth subpath through the points (a Catmull-Rom
    // spline at tension 0.5), each point transformed. Every outline is made
    // to run the same way round, so outlines sharing a path unite under the
    // nonzero rule. Fewer than three points add nothing.
    static void addClosed(const std::vector<PV>& points, QPainterPath& path, const QTransform& transform,
        double tension = 0.5, std::set<int> sharp = {});

    // The polygon around a centre line with half-widths on each side and
    // pointed caps at both ends: left points, end cap, right points reversed,
    // start cap (2n + 2 points).
    static std::vector<PV> limb(const std::vector<PV>& centre, const std::vector<double>& left,
        const std::vector<double>& right, double capStart, double capEnd);
};
