#pragma once

#include "Features/Pet/PV.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <optional>
#include <vector>

// The drawable geometry of one frame: closed outlines of every body part,
// the markings' shapes, the face points and the figure's bounds, all in
// canvas coordinates (y down) unless marked as rig space.
struct PetParts {
    QPainterPath farFront;
    QPainterPath farHind;
    QPainterPath nearFront;
    QPainterPath nearHind;
    QPainterPath tail;
    QPainterPath torso;
    // Empty when the neck is shorter than 0.03 units.
    QPainterPath neck;
    QPainterPath head;
    QPainterPath earFar;
    QPainterPath earNear;
    QPainterPath underside;
    QPainterPath undersideCore;
    // One per leg with socks, in leg build order (far front, far hind, near
    // front, near hind).
    std::vector<QPainterPath> socks;
    std::vector<QLineF> stripes;
    // Open polylines of the shell's seams.
    QPainterPath scutes;
    std::optional<QPointF> faceCenter;
    bool headHidden = false;
    QSizeF faceRadius;
    QPointF earBase;
    QPointF earTip;
    bool tailInFront = false;
    QPointF propCenter;
    // Rig units.
    double lift = 0;
    double propAlpha = 0;
    double propSize = 0;
    // Rig space, one per leg in build order.
    std::vector<PV> paws;
    QPointF eye;
    QPointF farEye;
    double farEyeAlpha = 0;
    QSizeF eyeRadius;
    double eyeAngle = 0;
    QPointF nose;
    QPointF tailTip;
    QPointF atlas;
    QPointF hip;
    QPointF shoulder;
    double unit = 1;
    double groundY = 0;
    double minX = 0;
    double maxX = 0;
    double topY = 0;
};
