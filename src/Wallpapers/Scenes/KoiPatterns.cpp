/*
 * Turns fixed tables of patches into irregular ovals, with one colour scheme per variety. blobs()
 * draws its factors in table order, so adding or removing a patch shifts the draws of all that
 * follow it.
 */
#include "Wallpapers/Scenes/KoiPatterns.h"

#include "Wallpapers/Engine/SceneRNG.h"

namespace Koi {

namespace {

struct PatchSpec {
    double s;
    double v;
    double rs;
    double rv;
};

std::vector<Blob> blobs(std::initializer_list<PatchSpec> specs, SceneRNG& rng)
{
    std::vector<Blob> list;
    for (const PatchSpec& patch : specs) {
        Blob blob {patch.s, patch.v, patch.rs, patch.rv, {}};
        blob.jitter.reserve(12);
        // A draw of 0.5 gives 0.98. The factor scales both half-extents of its outline point,
        // moving the point along its ray from the centre.
        for (int i = 0; i < 12; ++i)
            blob.jitter.push_back(0.86 + 0.24 * rng.unit());
        list.push_back(std::move(blob));
    }
    return list;
}

} // namespace

Pattern Pattern::make(Variety variety, SceneRNG& rng)
{
    Pattern pattern;
    // A value outside the three varieties matches no case and leaves the colours 0 and both lists
    // empty.
    switch (variety) {
    case Variety::redWhite:
        pattern.base = 0xF3EFE7;
        pattern.hiColor = 0xD9472C;
        pattern.hi = blobs(
            {{0.13, 0, 0.075, 0.06}, {0.36, 0.025, 0.1, 0.075}, {0.58, -0.02, 0.085, 0.06}, {0.74, 0.01, 0.05, 0.03}},
            rng);
        break;
    case Variety::tricolor:
        pattern.base = 0xF1EDE4;
        pattern.hiColor = 0xD5452B;
        pattern.hi = blobs({{0.16, -0.01, 0.08, 0.06}, {0.42, 0.03, 0.11, 0.07}, {0.66, -0.015, 0.06, 0.045}}, rng);
        pattern.sumi = blobs({{0.29, -0.035, 0.05, 0.04}, {0.55, 0.03, 0.045, 0.032}, {0.7, -0.012, 0.028, 0.02}}, rng);
        break;
    case Variety::gold:
        pattern.base = 0xE7B54C;
        pattern.hiColor = 0xF3CE72;
        pattern.hi = blobs({{0.12, 0, 0.09, 0.07}}, rng);
        break;
    }
    return pattern;
}

} // namespace Koi
