#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <optional>

// The properties of a layer as shown at one moment: the model values with
// every running animation applied.
struct LayerPresentation {
    QRectF bounds;
    QPointF position;
    QPointF anchorPoint;
    double opacity = 1.0;
    QPointF translation;
    double rotation = 0.0; // radians about z, positive turns clockwise on screen
    double scaleX = 1.0;
    double scaleY = 1.0;
    double pathRotation = 0.0; // set by a path follow with automatic rotation
    QTransform affine; // the model's extra transform, applied first
    std::optional<QPainterPath> path; // an animated outline (shape layers)

    // Maps the layer's own coordinates (its bounds) into its parent's:
    // anchor to the origin, affine, scale, rotate, translate, then to the
    // position.
    QTransform toParent() const;
};
