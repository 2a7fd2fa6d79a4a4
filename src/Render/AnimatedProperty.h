#pragma once

// The layer properties animations can drive.
enum class AnimatedProperty {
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
