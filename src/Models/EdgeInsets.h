#pragma once

// Distances kept clear along each edge, in device-independent pixels.
struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    bool operator==(const EdgeInsets&) const = default;
};
