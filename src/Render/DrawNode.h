#pragma once

#include "Render/BakedRaster.h"
#include "Render/LayerPresentation.h"

#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Layer;

// Names one piece of a frame across frames: a layer's whole subtree, its
// own content, a run of its static sublayers, one of its sprites, its group
// or mask, for one replicator instance.
struct NodeKey {
    enum Part : int { subtree = -1, content = -2, group = -3 };
    const Layer* layer = nullptr;
    int part = subtree; // >= 0: static run; <= spriteBase: sprite
    quint64 instance = 0;
    static constexpr int spriteBase = -16;
    bool operator==(const NodeKey&) const = default;
};

struct NodeKeyHash {
    size_t operator()(const NodeKey& key) const
    {
        size_t h = std::hash<const void*>()(key.layer);
        h ^= std::hash<long long>()(key.part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<quint64>()(key.instance) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

// One piece of a frame as it is shown: what to draw and where. Rasters
// carry their transform into the space they were baked in (the device, or
// a soft plane 1/k of its size); bounds are always device pixels.
struct DrawNode {
    enum class Kind { raster, live, group, mask, band, pattern };
    Kind kind = Kind::raster;
    QRect bounds;
    std::optional<QRect> clip;
    double opacity = 1.0;

    // raster
    std::shared_ptr<BakedRaster> raster;
    QTransform transform; // content -> its space, as shown
    int planeFactor = 1; // the space is the device divided by this
    QRect spaceBounds; // where it draws in its space
    // pattern: the raster is one copy, repeated every period (device
    // pixels) over spaceBounds
    QSize period;

    // live: vectors drawn afresh (an outline that morphs)
    const Layer* layer = nullptr;
    LayerPresentation state;
    QTransform device; // layer -> device

    // group and mask: composited apart, then faded (and cut by the mask,
    // or by the clip path); band: the members of one soft plane
    std::vector<DrawNode> children;
    std::vector<DrawNode> mask;
    std::optional<QPainterPath> clipPath; // device coordinates
    int band = -1;
};
