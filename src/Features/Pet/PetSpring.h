#pragma once

// A sprung value of the pet (facing, pose weights, glances, ears, tail):
// every one is advanced by the same critically damped step, which stays
// stable for large and uneven time steps.
struct PetSpring {
    double value = 0;
    double velocity = 0;

    // Moves toward `target` at `rate` over dt seconds.
    void step(double target, double rate, double dt);
};
