#pragma once

#include <QtGlobal>
#include <vector>

class SceneRNG;

namespace Koi {

// The three marking patterns, in the order the pond scene uses them.
enum class Variety { redWhite, tricolor, gold };

// One patch on the body, in body lengths: centre along (s, from the nose)
// and across (v, positive to the +v side) the body, half-extents along and
// across, and twelve radial factors that make the oval slightly irregular.
struct Blob {
    double s = 0;
    double v = 0;
    double rs = 0;
    double rv = 0;
    std::vector<double> jitter;
};

// A fish's colours (0xRRGGBB) and patches; the sumi patches' colour is the
// same for every fish.
struct Pattern {
    quint32 base = 0;
    quint32 hiColor = 0;
    std::vector<Blob> hi;
    std::vector<Blob> sumi;

    // The pattern of a variety, with the patch outlines jittered from rng:
    // twelve draws per patch, hi patches first (48 draws for redWhite, 72
    // for tricolor, 12 for gold). The fish's own generator is passed here,
    // never the scene's, so a koi leaves the scene's other choices alone.
    static Pattern make(Variety variety, SceneRNG& rng);
};

} // namespace Koi
