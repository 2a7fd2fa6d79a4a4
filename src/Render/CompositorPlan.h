#pragma once

#include "Render/DrawNode.h"

#include <QRectF>
#include <QTransform>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class Layer;
class ShapeLayer;

// What the compositor knows of a layer tree before drawing it: which parts
// never change (drawn once into one raster), which move as a whole, which
// draw afresh each frame, which are split into sprites, and which soft
// pieces share a reduced-resolution plane (a depth band: soft pieces next
// to each other in drawing order, at least one of them moving).
class CompositorPlan
{
public:
    struct Run {
        size_t first = 0;
        size_t last = 0;
        bool isStatic = false;
        bool soft = false;
        QRectF rect; // where a static run paints, in the parent's coordinates
        // Baked as one picture (see LayerPlan::bakedWhole).
        bool bakedWhole(bool moving) const { return !moving || soft; }
    };
    // Copies of one still picture laid edge to edge (film grain): the cell
    // is drawn once and repeated, period by period, instead of being baked
    // as one picture the size of everything it covers.
    struct Tiling {
        const Layer* cell = nullptr;
        QTransform cellParent; // the cell's parent's coordinates -> the layer's
        QRectF cellRect; // the first copy, in the layer's coordinates
        int columns = 1;
        int rows = 1;
    };
    struct LayerPlan {
        bool animated = false; // animations of its own
        bool opacityAnimated = false;
        bool contentChanges = false; // an outline that morphs
        bool innerDynamic = false; // something below it (or its mask) changes
        bool several = false; // draws more than once, so a fade of the whole differs
        bool soft = false; // every drawing of the subtree is soft
        QRectF subtreeRect; // where the subtree paints, own coordinates
        std::vector<Run> runs;
        std::vector<std::shared_ptr<ShapeLayer>> sprites;
        std::vector<QRectF> spriteRects;
        std::optional<Tiling> tiling;
        bool isUnit() const { return !innerDynamic && !contentChanges; }
        bool leaf = false; // no sublayers and no mask
        // Everything below sits on the layer's own pixel grid: each
        // sublayer placed by whole units, nothing turned or scaled inside,
        // every backing at the same contents scale. Baked together at that
        // scale, no drawing is resampled into the picture. And the
        // drawings are outlines, all but one of them faint, so they show
        // through one another about alike filtered apart or together (a
        // ring's bright line over its faint body and shadow).
        bool inPlace = false;
        int strongDrawings = 0; // in the subtree: other content counts two
        // Baked as one picture. Under motion a subtree with sharp drawings
        // below it is not: baked together, each such drawing would be
        // resampled into the picture (at whatever fraction of a pixel it
        // sits) and that picture again through the motion, which visibly
        // blurs a planet's glint, a fish's fin or a wave's crest; drawn one
        // by one each is resampled once, as the plain picture does. The
        // price is a raster per drawing where there was one per group.
        bool bakedWhole(bool moving) const { return isUnit() && sprites.empty() && (!moving || soft || leaf); }
        // The same for a unit shown at shown times the size it is baked at
        // (scale device pixels per unit). One whose drawings sit in place
        // is baked whole under motion too, its one picture resampled
        // through the motion where each drawing was: that draws about the
        // same while it is shown at least half its size. Reduced further,
        // filtering the drawings together strays further from filtering
        // each alone.
        bool bakedWhole(bool moving, double scale, double shown) const
        {
            return bakedWhole(moving)
                || (isUnit() && sprites.empty() && inPlace && shown >= 0.5 && std::abs(scale - inPlaceScale) < 1e-9);
        }
        double inPlaceScale = 0; // the shared contents scale, with inPlace
    };

    // Analyses the tree for drawing through device (scene points to device
    // pixels).
    void build(const Layer& root, const QTransform& device);
    void clear();
    const LayerPlan& of(const Layer& layer);

    // The soft plane a top-level piece is composited in: its band's index
    // and the plane's reduction (2 or 4); -1 and 1 when it has none.
    int bandOf(const NodeKey& key) const;
    int planeFactor(int band) const;
    int bandCount() const { return int(m_bandFactors.size()); }

    // Whether a layer's sublayers are composited apart before the layer's
    // opacity, mask or rounded clip applies (at one moment: opacity).
    bool needsGroup(const Layer& layer, double opacity, const QTransform& device) const;

    static quint64 instanceKey(quint64 parent, const Layer& replicator, int index);

private:
    struct Unit {
        NodeKey key;
        bool soft = false;
        bool moving = false;
        double extent = 0; // the shorter side on screen, device pixels
    };
    void analyse(const Layer& layer);
    std::optional<Tiling> tilingOf(const Layer& layer) const;
    void sequence(const Layer& layer, const QTransform& parent, bool moving, quint64 instance, std::vector<Unit>& out);
    void assignBands(const std::vector<Unit>& units);

    std::unordered_map<const Layer*, LayerPlan> m_plans;
    std::unordered_map<NodeKey, int, NodeKeyHash> m_bands;
    std::vector<int> m_bandFactors;
};
