#pragma once

#include "Render/Layer.h"
#include "Wallpapers/Engine/SceneRNG.h"

#include <QtGlobal>
#include <functional>
#include <vector>

// Looking into finished scene trees from the tests: walking them, counting
// their kinds of layer, fingerprinting everything a build decides, and
// counting generator draws.
namespace SceneTree {

// Every layer under (and including) root, masks too, depth first.
void walk(const Layer& root, const std::function<void(const Layer&)>& visit);

struct Stats {
    int layers = 0;
    int shapes = 0;
    int gradients = 0;
    int images = 0;
    int masks = 0;
    int animations = 0;
    int breaths = 0; // animations under "wp.breath."
};
// Counts over root's subtree; the root children at the skipped indexes
// (star fields, whose make-up is random) are left out.
Stats stats(const Layer& root, const std::vector<size_t>& skipChildren = {});

// A hash of everything a build fixes: kinds, geometry, colours, paths,
// images, hints and every animation's timing and values.
quint64 fingerprint(const Layer& root);

// How many steps a generator took from `from` to reach `to`.
quint64 drawsBetween(quint64 from, quint64 to);

// A generator at the seed, moved on by n draws.
SceneRNG after(quint64 seed, quint64 n);

// The draws a star field took, from what it made: two per attempt, one
// more per attempt when a keep function is given, two per kept star, three
// per group and two per bright star.
quint64 starDraws(const Layer& container, long long attempts, bool keepFunction);

// The draws of one forest row: its noise table, then per tree four of its
// own and the tree's six (the row's first subpath is its ground band).
quint64 forestDraws(const Layer& row);

// The number of subpaths (move-to elements) of a path.
int subpaths(const QPainterPath& path);

} // namespace SceneTree
