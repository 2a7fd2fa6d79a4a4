#pragma once

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Layer;
class LayerItem;
class OutlineShape;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class ShapeLayer;
class TextureBank;
struct LayerPresentation;

// A layer tree mirrored into Qt Quick items, so the scene graph composites
// it on the GPU. Each layer becomes an item carrying its placement as one
// matrix, its opacity and its content as a texture rasterised once; a frame
// only sets the matrices and opacities of the layers that animate. Content
// that itself changes (a morphing outline) is handed over as its edges,
// which a shader fills and strokes: a frame then costs what the outline
// has points, not what it covers pixels. One the shader cannot draw is
// rasterised again.
// Replicators become one item per copy. Where a layer fades as one picture
// (group opacity over overlapping sublayers) it is drawn through an
// offscreen texture, and a mask multiplies two offscreen pictures in a
// shader; nothing else leaves the window's own pass.
class SceneMirror
{
public:
    // Builds the items under parent for scene time t. deviceScale is the
    // window's pixels per point; the engine makes the mask effects.
    SceneMirror(std::shared_ptr<Layer> root, QQuickItem* parent, QQmlEngine& engine, double deviceScale, double t);
    ~SceneMirror();
    SceneMirror(const SceneMirror&) = delete;
    SceneMirror& operator=(const SceneMirror&) = delete;

    QQuickItem* item() const;
    const std::shared_ptr<Layer>& root() const { return m_root; }

    // Brings every animated layer to scene time t.
    void advance(double t);
    double time() const { return m_time; }
    // Textures made for the scene so far, and their pixels (for tests and
    // diagnostics).
    int textureUploads() const;
    qint64 uploadedPixels() const;

private:
    struct Node {
        const Layer* layer = nullptr;
        LayerItem* placed = nullptr; // carries the matrix and visibility
        LayerItem* faded = nullptr; // carries the opacity
        LayerItem* inside = nullptr; // holds the content and the sublayers
        LayerItem* content = nullptr; // draws the layer's own content
        double scale = 1.0; // device pixels per layer unit
        bool outlined = false; // its content is drawn from its outline
    };
    struct Raster {
        qint64 key = 0; // 0: nothing to draw
        // Until every copy of the layer has it; the texture keeps it after.
        QImage image;
        std::function<QImage()> again;
        QRectF where;
        std::optional<QPainterPath> path;
    };
    struct Outline {
        std::optional<QPainterPath> path;
        std::shared_ptr<const OutlineShape> shape;
    };
    struct Animated {
        const Layer* layer = nullptr;
        std::vector<size_t> nodes;
    };

    void mirror(const Layer& layer, QQuickItem* parent, double scale);
    void mirrorChildren(const Layer& layer, QQuickItem* parent, double scale);
    void mirrorMasked(
        const Layer& layer, const Layer& mask, size_t index, const LayerPresentation& state, double scale);
    void place(const Node& node, const LayerPresentation& state);
    void paint(const Node& node, const LayerPresentation& state, bool again);
    // Mirrors a shape drawn as many small separate figures one figure at a
    // time; false where the layer is not such a shape.
    bool mirrorSprites(const Node& node);
    const Raster& raster(const Layer& layer, const LayerPresentation& state, double scale, bool again);
    // The outline of a layer the shader draws (see OutlineShape::draws),
    // made once a frame however many copies show it.
    const std::shared_ptr<const OutlineShape>& outline(
        const Layer& layer, const LayerPresentation& state, double scale, bool again);
    static bool drawsOutline(const Layer& layer);
    LayerItem* newItem(QQuickItem* parent);
    QQmlComponent& maskComponent();
    bool fadesAsGroup(const Layer& layer) const;
    // Whether nothing below the layer changes with time (its own placement
    // and opacity may).
    static bool stillInside(const Layer& layer);
    void paintFlat(Node& node, const LayerPresentation& state);
    // Whether no two drawings inside the layer ever reach the same pixel
    // (copies of one picture laid edge to edge, as the film grain's tiles):
    // a fade of each is then a fade of the whole.
    static bool drawsApart(const Layer& layer, double t);
    // Lets go of the rasters' images once every item has been handed its
    // own: the items keep them only until uploaded.
    void releaseRasters();

    std::shared_ptr<Layer> m_root;
    QQmlEngine& m_engine;
    double m_deviceScale;
    double m_time;
    std::shared_ptr<TextureBank> m_bank;
    std::unique_ptr<QQmlComponent> m_maskComponent;
    QQuickItem* m_item = nullptr;
    std::vector<Node> m_nodes;
    std::vector<Animated> m_animated;
    QHash<const Layer*, size_t> m_animatedIndex;
    QHash<const Layer*, Raster> m_rasters;
    QHash<const Layer*, Outline> m_outlines;
    qint64 m_lastKey = 0;
    // Stand-in masks for layers cut to rounded bounds.
    std::vector<std::shared_ptr<Layer>> m_madeMasks;
    // The figures of sprite sheets, one shape each.
    std::vector<std::shared_ptr<ShapeLayer>> m_sprites;
    // Turning layers above the one being mirrored.
    int m_turning = 0;
};
