#pragma once

#include "Render/Animation.h"
#include "Render/LayerPresentation.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// A node of a scene's layer tree. Geometry follows the usual layer model: a
// layer draws in its own bounds; its anchor point (a fraction of the bounds)
// sits at its position in the parent; the transform (translate, rotate,
// scale, then an optional extra affine) turns about the anchor point.
// Coordinates are points with y growing downwards. Sublayers draw in order,
// back to front, over the layer's own content. The tree is built once;
// afterwards only animations change what it shows, so rendering it is a pure
// function of the scene time (see LayerRenderer).
class Layer
{
public:
    // What the renderer may do with the layer's pixels to keep frames cheap;
    // the picture stays the same within a colour step either way.
    //   automatic - drawn at full resolution;
    //   soft      - smooth content (glows, large gradients, mist, curtains,
    //               light shafts): composited in a plane of reduced
    //               resolution with the soft layers next to it in drawing
    //               order, and that plane enlarged once into the frame;
    //   sprites   - a shape whose path holds many small separate figures
    //               (stars, snow, rain, motes, glints): each figure is drawn
    //               as a small sprite of its own, and only where it shows,
    //               however large the layer's frame (a double-height sheet
    //               costs what its visible figures cost).
    enum class RenderHint { automatic, soft, sprites };

    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry.
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds) { m_bounds = bounds; }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position) { m_position = position; }
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF& anchor) { m_anchorPoint = anchor; }
    // The rectangle the layer covers in its parent, ignoring the transform.
    QRectF frame() const;
    // Sets the bounds' size and the position so the untransformed layer
    // covers the rectangle (the bounds' origin is kept).
    void setFrame(const QRectF& frame);

    // Transform parts.
    QPointF translation() const { return m_translation; }
    void setTranslation(const QPointF& offset) { m_translation = offset; }
    double rotation() const { return m_rotation; }
    void setRotation(double radians) { m_rotation = radians; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    void setScale(double sx, double sy) { m_scaleX = sx, m_scaleY = sy; }
    void setScale(double s) { setScale(s, s); }
    QTransform affine() const { return m_affine; }
    void setAffine(const QTransform& transform) { m_affine = transform; }

    // Appearance.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color) { m_background = color; }
    // Pixels per point of the layer's cached raster; lower than the screen's
    // for soft content that needs no detail.
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }
    // On (the default), an opacity below 1 fades the layer and its
    // sublayers as one picture: they are composited first, then faded, so
    // overlapping sublayers do not show through each other. Off, each
    // sublayer is faded on its own.
    bool allowsGroupOpacity() const { return m_allowsGroupOpacity; }
    void setAllowsGroupOpacity(bool allows) { m_allowsGroupOpacity = allows; }
    RenderHint renderHint() const { return m_renderHint; }
    void setRenderHint(RenderHint hint) { m_renderHint = hint; }

    // Tree.
    Layer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void removeFromSuperlayer();
    // Shows the layer only where the mask is opaque (its alpha); the mask
    // lies in this layer's coordinates.
    const std::shared_ptr<Layer>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<Layer> mask);

    // Animations, by key: adding under a key in use replaces that one.
    void addAnimation(std::shared_ptr<Animation> animation, const QString& key);
    std::shared_ptr<Animation> animation(const QString& key) const;
    const std::vector<std::pair<QString, std::shared_ptr<Animation>>>& animations() const { return m_animations; }
    void removeAllAnimations() { m_animations.clear(); }

    // The model values with the animations at scene time t applied.
    LayerPresentation presentationAt(double t) const;

    // Content the layer draws itself, in its own coordinates, under its
    // sublayers. The base draws the background colour.
    virtual void drawContent(QPainter& painter, const LayerPresentation& state) const;
    // Where drawContent() paints, in the layer's coordinates (empty when it
    // paints nothing).
    virtual QRectF contentRect(const LayerPresentation& state) const;
    // Whether the content itself changes with time (an animated outline), so
    // it is drawn afresh each frame instead of from a cache.
    virtual bool contentChanges() const { return false; }
    // A point (layer coordinates) the content looks the same however it is
    // turned about, as a round glow does about its middle; none for most
    // content. Such content is shown turned by moving its picture alone.
    virtual std::optional<QPointF> turnCentre(const LayerPresentation& state) const;

    // Replicators draw their sublayers several times.
    virtual int instanceCount() const { return 1; }
    virtual QTransform instanceTransform() const { return QTransform(); }

private:
    QRectF m_bounds;
    QPointF m_position;
    QPointF m_anchorPoint {0.5, 0.5};
    QPointF m_translation;
    double m_rotation = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    QTransform m_affine;
    double m_opacity = 1.0;
    bool m_hidden = false;
    bool m_masksToBounds = false;
    double m_cornerRadius = 0.0;
    QColor m_background;
    double m_contentsScale = 1.0;
    bool m_allowsGroupOpacity = true;
    RenderHint m_renderHint = RenderHint::automatic;
    Layer* m_superlayer = nullptr;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::shared_ptr<Layer> m_mask;
    std::vector<std::pair<QString, std::shared_ptr<Animation>>> m_animations;
};
