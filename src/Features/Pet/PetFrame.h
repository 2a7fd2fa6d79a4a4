#pragma once

#include "Features/Pet/PetPose.h"

#include <vector>

// What the motion hands the rig for one displayed instant: the blended pose
// and the secondary values on top of it.
struct PetFrame {
    PetPose pose;
    // The tail springs' bends, root first, one per segment.
    std::vector<double> tailBend;
    double earNear = 0;
    double earFar = 0;
    // 0 open ... 1 closed.
    double blink = 0;
    // Breathing swell, about -1.2...1.2.
    double breath = 0;
    // How far the head turns toward the viewer.
    double headPan = 0;
    // Horizontal scale of the figure: +1 right, -1 left, never within +-0.28.
    double facing = 1;
    // Height the whole body is raised, species units.
    double lift = 0;
    // Rotation of the whole body.
    double pitch = 0;
    // Visibility of the water drop, 0...1, and its bobbing, -1...1.
    double prop = 0;
    double propBob = 0;
};
