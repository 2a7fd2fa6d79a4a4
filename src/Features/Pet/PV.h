#pragma once

#include <cmath>

// A point or vector of the pet's own geometry: species units, x toward the
// side the pet faces, y up, the ground at y = 0.
struct PV {
    double x = 0;
    double y = 0;

    bool operator==(const PV&) const = default;

    PV operator+(PV other) const { return {x + other.x, y + other.y}; }
    PV operator-(PV other) const { return {x - other.x, y - other.y}; }
    PV operator*(double k) const { return {x * k, y * k}; }
    PV& operator+=(PV other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    double dot(PV other) const { return x * other.x + y * other.y; }
    double length() const { return std::hypot(x, y); }
};
