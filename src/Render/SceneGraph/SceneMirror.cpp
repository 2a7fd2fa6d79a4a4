#include "Render/SceneGraph/SceneMirror.h"

#include "Render/Animation.h"
#include "Render/Layer.h"
#include "Render/ReferencePainter.h"
#include "Render/SceneGraph/LayerItem.h"
#include "Render/SceneGraph/OutlineShape.h"
#include "Render/SceneGraph/TextureBank.h"
#include "Render/ShapeLayer.h"
#include "Render/SpriteSplitter.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcMirror, "kivo.wallpaper.gpu")

// A masked layer: its content and the mask each drawn offscreen over the
// masked area, then multiplied in one pass.
constexpr char maskEffectSource[] = R"(import QtQuick
ShaderEffect {
    id: effect
    property Item contentItem
    property Item maskItem
    property rect area
    property size pixels
    x: area.x
    y: area.y
    width: area.width
    height: area.height
    property var content: ShaderEffectSource {
        sourceItem: effect.contentItem
        hideSource: true
        sourceRect: effect.area
        textureSize: effect.pixels
    }
    property var mask: ShaderEffectSource {
        sourceItem: effect.maskItem
        hideSource: true
        sourceRect: effect.area
        textureSize: effect.pixels
    }
    fragmentShader: "qrc:/kivo/shaders/masked.frag.qsb"
}
)";

// The largest offscreen picture, per side.
constexpr int maxOffscreenSide = 4096;

// Where a layer paints over a minute of its loops: the rectangle an
// offscreen picture of it must hold.
QRectF reach(const Layer& layer, double t)
{
    QRectF area;
    for (int i = 0; i < 8; ++i)
        area |= ReferencePainter::paintedRect(layer, t + i * 7.5);
    return area;
}

bool animatesOpacity(const Layer& layer)
{
    return std::any_of(layer.animations().begin(), layer.animations().end(),
        [](const auto& entry) { return entry.second->property() == AnimatedProperty::opacity; });
}

bool turns(const QTransform& m)
{
    return std::abs(m.m12()) > 1e-9 || std::abs(m.m21()) > 1e-9;
}

// Whether the layer is ever shown turned by its own transform.
bool turnsItself(const Layer& layer, double t)
{
    for (int i = 0; i < 8; ++i) {
        const LayerPresentation state = layer.presentationAt(t + i * 7.5);
        if (std::abs(state.rotation + state.pathRotation) > 1e-9 || turns(state.affine))
            return true;
        if (layer.animations().empty())
            break;
    }
    return false;
}

// Counts, while a subtree is mirrored, the turning layers above it.
class TurnScope
{
public:
    TurnScope(int& depth, bool turning)
        : m_depth(depth)
        , m_turning(turning)
    {
        m_depth += m_turning;
    }
    ~TurnScope() { m_depth -= m_turning; }

private:
    int& m_depth;
    int m_turning;
};

QSize offscreenPixels(const QRectF& area, double scale)
{
    return QSize(std::clamp(int(std::ceil(area.width() * scale)), 1, maxOffscreenSide),
        std::clamp(int(std::ceil(area.height() * scale)), 1, maxOffscreenSide));
}

} // namespace

SceneMirror::SceneMirror(
    std::shared_ptr<Layer> root, QQuickItem* parent, QQmlEngine& engine, double deviceScale, double t)
    : m_root(std::move(root))
    , m_engine(engine)
    , m_deviceScale(deviceScale)
    , m_time(t)
    , m_bank(std::make_shared<TextureBank>())
{
    m_item = newItem(parent);
    if (m_root)
        mirror(*m_root, m_item, deviceScale);
    releaseRasters();
}

SceneMirror::~SceneMirror()
{
    // The items go with their parent; the scene graph drops their nodes
    // (and the textures they hold) when it next syncs.
    delete m_item;
}

QQuickItem* SceneMirror::item() const
{
    return m_item;
}

int SceneMirror::textureUploads() const
{
    return m_bank->uploads();
}

qint64 SceneMirror::uploadedPixels() const
{
    return m_bank->uploadedPixels();
}

LayerItem* SceneMirror::newItem(QQuickItem* parent)
{
    return new LayerItem(m_bank, parent);
}

QQmlComponent& SceneMirror::maskComponent()
{
    if (!m_maskComponent) {
        m_maskComponent = std::make_unique<QQmlComponent>(&m_engine);
        m_maskComponent->setData(maskEffectSource, QUrl());
        if (m_maskComponent->isError())
            qCWarning(lcMirror) << "the mask effect cannot be made:" << m_maskComponent->errorString();
    }
    return *m_maskComponent;
}

bool SceneMirror::fadesAsGroup(const Layer& layer) const
{
    return layer.allowsGroupOpacity() && ReferencePainter::drawsSeveral(layer)
        && (layer.opacity() < 1.0 || animatesOpacity(layer)) && !drawsApart(layer, m_time);
}

bool SceneMirror::drawsApart(const Layer& layer, double t)
{
    if (!stillInside(layer))
        return false;
    const auto apart = [t](const Layer& inner, const auto& self) -> bool {
        if (inner.mask())
            return false;
        const int copies = std::max(inner.instanceCount(), 0);
        if (inner.sublayers().empty() || copies == 0)
            return true; // its own content at most: one drawing
        const bool ownContent
            = inner.backgroundColor().isValid() || !inner.contentRect(inner.presentationAt(t)).isEmpty();
        if (ownContent || inner.sublayers().size() != 1)
            return false;
        const Layer& child = *inner.sublayers().front();
        if (!self(child, self))
            return false;
        if (copies == 1)
            return true;
        // Copies stepped by a plain move, each clear of the next, never
        // meet: every further step goes the same way.
        const QTransform step = inner.instanceTransform();
        if (step.type() > QTransform::TxTranslate)
            return false;
        const QRectF one = child.presentationAt(t).toParent().mapRect(ReferencePainter::paintedRect(child, t));
        return !one.intersects(one.translated(step.dx(), step.dy()));
    };
    return apart(layer, apart);
}

void SceneMirror::mirror(const Layer& layer, QQuickItem* parent, double scale)
{
    const bool animated = !layer.animations().empty();
    if (layer.isHidden() || (!animated && layer.opacity() <= 0.0))
        return; // never shows
    const LayerPresentation state = layer.presentationAt(m_time);
    const TurnScope turning(m_turning, turnsItself(layer, m_time));
    Node node;
    node.layer = &layer;
    node.placed = newItem(parent);
    node.faded = node.placed;
    node.inside = node.placed;
    node.scale = scale * ReferencePainter::scaleOf(state.toParent());
    node.outlined = drawsOutline(layer);
    const bool flat = (layer.mask() || (layer.masksToBounds() && layer.cornerRadius() > 0) || fadesAsGroup(layer))
        && stillInside(layer);
    if (!flat && fadesAsGroup(layer)) {
        // Faded as one picture: the sublayers are composited offscreen
        // first, so overlapping ones do not show through each other.
        node.faded = newItem(node.placed);
        const QRectF area = reach(layer, m_time).adjusted(-2, -2, 2, 2);
        node.faded->drawOffscreen(area, offscreenPixels(area, node.scale));
        // The offscreen picture covers the item's own rectangle: the layer
        // is drawn inside it moved back to its own coordinates.
        node.inside = newItem(node.faded);
        node.inside->setMatrix(QTransform::fromTranslate(-area.x(), -area.y()));
    }
    const size_t index = m_nodes.size();
    m_nodes.push_back(node);
    if (animated || layer.contentChanges()) {
        auto found = m_animatedIndex.find(&layer);
        if (found == m_animatedIndex.end()) {
            found = m_animatedIndex.insert(&layer, m_animated.size());
            m_animated.push_back({&layer, {}});
        }
        m_animated[*found].nodes.push_back(index);
    }
    place(m_nodes[index], state);
    if (flat) {
        // Nothing inside moves: the masked or faded whole is drawn once, as
        // the reference draws it, and shown as one texture.
        paintFlat(m_nodes[index], state);
        return;
    }

    std::shared_ptr<Layer> roundMask;
    const Layer* mask = layer.mask().get();
    if (!mask && layer.masksToBounds() && layer.cornerRadius() > 0) {
        // Rounded bounds cut like a mask of their outline.
        auto outline = std::make_shared<ShapeLayer>();
        outline->setFrame(state.bounds);
        outline->setBounds(state.bounds);
        QPainterPath rounded;
        rounded.addRoundedRect(state.bounds, layer.cornerRadius(), layer.cornerRadius());
        outline->setPath(rounded);
        outline->setFillColor(Qt::black);
        outline->setContentsScale(layer.contentsScale());
        m_madeMasks.push_back(outline);
        mask = outline.get();
    }
    if (mask) {
        mirrorMasked(layer, *mask, index, state, node.scale);
        return;
    }
    if (layer.masksToBounds())
        node.inside->setClipTo(state.bounds);
    if (!mirrorSprites(m_nodes[index])) {
        m_nodes[index].content = node.inside;
        paint(m_nodes[index], state, false);
    }
    mirrorChildren(layer, node.inside, node.scale);
}

bool SceneMirror::stillInside(const Layer& layer)
{
    const auto still = [](const Layer& inner, const auto& self) -> bool {
        if (!inner.animations().empty() || inner.contentChanges())
            return false;
        if (inner.mask() && !self(*inner.mask(), self))
            return false;
        return std::all_of(inner.sublayers().begin(), inner.sublayers().end(),
            [&self](const std::shared_ptr<Layer>& child) { return self(*child, self); });
    };
    if (layer.contentChanges() || (layer.mask() && !still(*layer.mask(), still)))
        return false;
    return std::all_of(layer.sublayers().begin(), layer.sublayers().end(),
        [&still](const std::shared_ptr<Layer>& child) { return still(*child, still); });
}

void SceneMirror::paintFlat(Node& node, const LayerPresentation& state)
{
    const Layer& layer = *node.layer;
    const double scale = node.scale;
    // A clear pixel all round where the picture may be shown turned.
    const double margin = (m_turning > 0 ? 1.0 : 0.0) / scale;
    const QRectF painted = ReferencePainter::paintedRect(layer, m_time);
    if (painted.isEmpty())
        return;
    const QRect pixels
        = QRectF(painted.x() * scale, painted.y() * scale, painted.width() * scale, painted.height() * scale)
              .toAlignedRect()
              .adjusted(-int(margin * scale), -int(margin * scale), int(margin * scale), int(margin * scale));
    if (pixels.isEmpty() || pixels.width() > ReferencePainter::maxBackingSide
        || pixels.height() > ReferencePainter::maxBackingSide)
        return;
    const Layer* flat = &layer;
    auto draw = [flat, state, scale, pixels, t = m_time] {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setTransform(QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        ReferencePainter::paintInside(painter, *flat, state, t);
        return image;
    };
    node.content = node.inside;
    node.inside->setContent(++m_lastKey, draw(),
        QRectF(pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale), draw);
}

void SceneMirror::mirrorMasked(
    const Layer& layer, const Layer& mask, size_t index, const LayerPresentation& state, double scale)
{
    QQmlComponent& component = maskComponent();
    if (component.isError())
        return; // leaves the masked layer out rather than showing it uncut
    // Mirroring the sublayers adds nodes: the node is reached by its index.
    LayerItem* inside = m_nodes[index].inside;
    auto* content = newItem(inside);
    if (layer.masksToBounds())
        content->setClipTo(state.bounds);
    m_nodes[index].content = newItem(content);
    paint(m_nodes[index], state, false);
    mirrorChildren(layer, content, scale);
    auto* maskHolder = newItem(inside);
    mirror(mask, maskHolder, scale);

    QRectF area = reach(mask, m_time);
    const LayerPresentation maskState = mask.presentationAt(m_time);
    area = maskState.toParent().mapRect(area.isEmpty() ? maskState.bounds : area);
    if (layer.masksToBounds())
        area &= state.bounds;
    area = area.adjusted(-2, -2, 2, 2);
    // Only items with a size are drawn offscreen; the size cuts nothing.
    content->setSize(QSizeF(std::max(area.right(), 1.0), std::max(area.bottom(), 1.0)));
    maskHolder->setSize(content->size());
    QObject* made = component.createWithInitialProperties({
        {QStringLiteral("contentItem"), QVariant::fromValue<QQuickItem*>(content)},
        {QStringLiteral("maskItem"), QVariant::fromValue<QQuickItem*>(maskHolder)},
        {QStringLiteral("area"), area},
        {QStringLiteral("pixels"), offscreenPixels(area, scale)},
    });
    auto* effect = qobject_cast<QQuickItem*>(made);
    if (!effect) {
        delete made;
        qCWarning(lcMirror) << "a mask effect failed:" << component.errorString();
        return;
    }
    // Owned by the layer's item, as the items the mirror made are.
    effect->setParent(inside);
    effect->setParentItem(inside);
}

void SceneMirror::mirrorChildren(const Layer& layer, QQuickItem* parent, double scale)
{
    const int copies = layer.instanceCount();
    if (copies <= 0 || layer.sublayers().empty())
        return;
    const QTransform step = layer.instanceTransform();
    QTransform offset;
    const TurnScope turning(m_turning, turns(step));
    for (int i = 0; i < copies; ++i) {
        if (i > 0)
            offset = offset * step;
        QQuickItem* holder = parent;
        if (i > 0) {
            // Copy i of a replicator: its sublayers moved by the instance
            // transform i times over.
            auto* copy = newItem(parent);
            copy->setMatrix(offset);
            holder = copy;
        }
        for (const auto& child : layer.sublayers())
            mirror(*child, holder, scale);
    }
}

bool SceneMirror::mirrorSprites(const Node& node)
{
    const auto* shape = dynamic_cast<const ShapeLayer*>(node.layer);
    if (!shape || shape->renderHint() != Layer::RenderHint::sprites || shape->contentChanges()
        || (shape->backgroundColor().isValid() && shape->backgroundColor().alpha() > 0))
        return false;
    // A sheet of small figures (motes, flakes) as one texture would be the
    // size of the sheet, nearly all of it clear: a mote field twice the
    // screen's height held 16 MB. Each figure gets a texture of its own
    // size in its place instead; being small they share the scene graph's
    // atlas and are drawn together.
    for (auto& sprite : SpriteSplitter::split(*shape)) {
        const Raster& made = raster(*sprite, sprite->presentationAt(m_time), node.scale, false);
        if (made.key == 0)
            continue;
        newItem(node.inside)->setContent(made.key, made.image, made.where, made.again);
        m_sprites.push_back(std::move(sprite));
    }
    return true;
}

void SceneMirror::place(const Node& node, const LayerPresentation& state)
{
    node.placed->setMatrix(state.toParent());
    node.faded->setOpacity(std::clamp(state.opacity, 0.0, 1.0));
}

void SceneMirror::paint(const Node& node, const LayerPresentation& state, bool again)
{
    if (!node.content)
        return;
    if (node.outlined) {
        if (const auto& shape = outline(*node.layer, state, node.scale, again)) {
            node.content->setOutline(shape);
            return;
        }
        // More edges than the shader holds: a picture, as other content.
    }
    const Raster& made = raster(*node.layer, state, node.scale, again);
    if (made.key == 0)
        node.content->clearContent();
    else // the same key again (an outline that did not change) is nothing new
        node.content->setContent(made.key, made.image, made.where, made.again);
}

const SceneMirror::Raster& SceneMirror::raster(
    const Layer& layer, const LayerPresentation& state, double scale, bool again)
{
    auto found = m_rasters.find(&layer);
    if (found != m_rasters.end() && (!again || found->path == state.path))
        return *found;
    // Rasterised as the reference picture rasterises it: at the layer's
    // own contents scale, else at the pixels it covers on the screen.
    Raster made;
    made.path = state.path;
    const double pixelsPerUnit = layer.contentsScale() > 0 ? layer.contentsScale() : scale;
    // A layer with no content of its own (a group) gets no texture: an
    // empty one would still be a node drawn every frame.
    const QRect pixels
        = layer.contentRect(state).isEmpty() ? QRect() : ReferencePainter::backingPixels(layer, state, pixelsPerUnit);
    if (!pixels.isEmpty() && pixels.width() <= ReferencePainter::maxBackingSide
        && pixels.height() <= ReferencePainter::maxBackingSide) {
        // Turned, a texture gets a clear pixel all round: filtering into it
        // gives the slanted edge its partial coverage, so edges are smooth
        // without multisampling. Upright it ends at its edge, as the
        // reference picture samples it.
        const int pad = m_turning > 0 ? 1 : 0;
        const QRect padded = pixels.adjusted(-pad, -pad, pad, pad);
        const Layer* drawn = &layer;
        made.again = [drawn, state, pixelsPerUnit, pixels, padded, pad] {
            QImage image(padded.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QImage inner(image.scanLine(pad) + 4 * pad, pixels.width(), pixels.height(), int(image.bytesPerLine()),
                QImage::Format_ARGB32_Premultiplied);
            ReferencePainter::drawBacking(inner, *drawn, state, pixelsPerUnit, pixels);
            return image;
        };
        made.image = made.again();
        made.key = ++m_lastKey;
        made.where = QRectF(padded.x() / pixelsPerUnit, padded.y() / pixelsPerUnit, padded.width() / pixelsPerUnit,
            padded.height() / pixelsPerUnit);
    }
    return *m_rasters.insert(&layer, std::move(made));
}

bool SceneMirror::drawsOutline(const Layer& layer)
{
    const auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
    return shape && shape->contentChanges() && OutlineShape::draws(*shape);
}

const std::shared_ptr<const OutlineShape>& SceneMirror::outline(
    const Layer& layer, const LayerPresentation& state, double scale, bool again)
{
    auto found = m_outlines.find(&layer);
    if (found != m_outlines.end() && (!again || found->path == state.path))
        return found->shape;
    // Worked out on the picture the layer's texture would have held.
    const double pixelsPerUnit = layer.contentsScale() > 0 ? layer.contentsScale() : scale;
    const auto& shape = static_cast<const ShapeLayer&>(layer);
    Outline made {state.path, OutlineShape::make(shape, state.path.value_or(shape.path()), pixelsPerUnit)};
    return m_outlines.insert(&layer, std::move(made))->shape;
}

void SceneMirror::advance(double t)
{
    m_time = t;
    for (const Animated& entry : m_animated) {
        const LayerPresentation state = entry.layer->presentationAt(t);
        bool repainted = false;
        for (const size_t index : entry.nodes) {
            const Node& node = m_nodes[index];
            place(node, state);
            if (entry.layer->contentChanges()) {
                // One raster serves every copy of the layer this frame.
                paint(node, state, !repainted);
                repainted = true;
            }
        }
    }
    releaseRasters();
}

void SceneMirror::releaseRasters()
{
    for (Raster& made : m_rasters)
        made.image = QImage();
}
