#pragma once

#include <QString>

// The layer properties animations can drive, named by their key paths:
// "opacity", "position", "position.x", "position.y", "transform.scale",
// "transform.scale.x", "transform.scale.y", "transform.rotation.z" (or
// "transform.rotation"), "transform.translation", "transform.translation.x",
// "transform.translation.y" and "path".
enum class AnimatedProperty {
    unknown,
    opacity,
    position,
    positionX,
    positionY,
    scale,
    scaleX,
    scaleY,
    rotationZ,
    translation,
    translationX,
    translationY,
    path
};

AnimatedProperty animatedPropertyForKeyPath(const QString& keyPath);
