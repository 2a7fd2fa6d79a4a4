#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"

#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QSvgRenderer>
#include <cmath>

struct SvgWallpaperPlayer::Item {
    bool layer = false;
    int element = -1; // the animated element of a layer
    bool dynamic = false; // drawn again for every frame
    QImage picture;
    QRect bounds; // where picture sits at its own (base) placement
    QTransform placement; // the element's user space to the device, without its own transform
    double baseOpacity = 1;
    QTransform baseTransform;
    QByteArray dynamicDocument; // the layer's document, for dynamic layers
};

namespace {

const QString kIdPrefix = QStringLiteral("kivo-layer-");

// Hides every shape whose index is outside [first, end), so one pass of
// the renderer draws just that stretch of the document.
void keepOnly(SvgTree& tree, int first, int end)
{
    const QList<SvgTree::Node*> elements = tree.elements();
    for (int i = 0; i < elements.size(); ++i) {
        SvgTree::Node& node = *elements[i];
        if (SvgTree::isShape(node) && !SvgTree::isInsideDefinitions(node) && (i < first || i >= end))
            node.setAttribute(QStringLiteral("display"), QStringLiteral("none"));
    }
}

int subtreeEnd(const QList<SvgTree::Node*>& elements, int index)
{
    const SvgTree::Node* node = elements[index];
    int end = index + 1;
    while (end < elements.size()) {
        const SvgTree::Node* up = elements[end]->parent;
        while (up && up != node)
            up = up->parent;
        if (!up)
            break;
        ++end;
    }
    return end;
}

// Whole device pixels for a place a transform gave, cut to a wide margin
// around the screen first: a drawing may send a shape anywhere (or to no
// number at all), and QRect's ints overflow far out.
QRect pixelRect(const QRectF& rect, const QSize& screen)
{
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return QRect();
    const QRectF reach(-2.0 * screen.width(), -2.0 * screen.height(), 5.0 * screen.width(), 5.0 * screen.height());
    return (rect & reach).toAlignedRect();
}

// The same for a shift along one axis of the screen's extent.
int pixelOffset(double shift, int extent)
{
    if (!std::isfinite(shift))
        return 0;
    return int(std::lround(std::clamp(shift, -4.0 * extent, 4.0 * extent)));
}

// The drawing as it goes to Qt's renderer: with no image that would make
// the renderer open a file.
SvgTree readDrawing(const QByteArray& svg)
{
    SvgTree tree = SvgTree::parse(svg);
    tree.removeExternalImages();
    return tree;
}

QImage render(const QByteArray& document, const QSize& size, const QRect& area, bool opaque)
{
    QImage image(area.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? SvgWallpaperPlayer::kPageColor : QColor(Qt::transparent));
    QSvgRenderer renderer(document);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-area.topLeft());
    renderer.render(&painter, SvgWallpaperPlayer::coverRect(renderer.viewBoxF(), size));
    return image;
}

} // namespace

SvgWallpaperPlayer::SvgWallpaperPlayer(const QByteArray& svg)
    : m_tree(readDrawing(svg))
{
    if (!m_tree.root())
        return;
    m_animations = std::make_unique<SvgAnimations>(m_tree);
    // Told before anything is measured: the work below grows with them.
    if (m_animations->targets().size() > kMaxAnimatedElements) {
        m_limit = Limit::tooManyMovingParts;
        // A refused player may be kept a while to say why; the drawing's
        // tree is most of what it would hold.
        m_animations.reset();
        m_tree = SvgTree();
        return;
    }
    // Layers are found by id in Qt's renderer; give the ones without one
    // a name of ours.
    const QList<SvgTree::Node*> elements = m_tree.elements();
    for (const int index : m_animations->targets()) {
        if (elements[index]->attribute(QStringLiteral("id")).isEmpty())
            elements[index]->setAttribute(QStringLiteral("id"), kIdPrefix + QString::number(index));
    }
    SvgTree base = m_tree.clone();
    SvgAnimations::strip(base);
    QSvgRenderer renderer(base.serialize());
    m_valid = renderer.isValid();
    m_viewBox = renderer.viewBoxF();
    if (!m_valid)
        return;
    for (const int index : m_animations->targets())
        m_boxes.insert(index, renderer.boundsOnElement(elements[index]->attribute(QStringLiteral("id"))));
    // Qt's bounds include the element's own transform; origins are asked
    // in the element's own space, which that transform maps from.
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        const QTransform own
            = SvgTransformList::parse(elements[it.key()]->attribute(QStringLiteral("transform"))).matrix();
        if (own.isInvertible())
            it.value() = own.inverted().mapRect(it.value());
    }
    m_boxOf = [boxes = m_boxes](int element) { return boxes.value(element); };
}

SvgWallpaperPlayer::~SvgWallpaperPlayer() = default;

QRectF SvgWallpaperPlayer::coverRect(const QRectF& viewBox, const QSize& size)
{
    if (viewBox.isEmpty() || size.isEmpty())
        return QRectF(QPointF(0, 0), size);
    const double scale = std::max(size.width() / viewBox.width(), size.height() / viewBox.height());
    const QSizeF scaled = viewBox.size() * scale;
    return QRectF(QPointF((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
}

QImage SvgWallpaperPlayer::renderFlat(const QByteArray& svg, const QSize& size, double t)
{
    SvgTree tree = readDrawing(svg);
    if (!tree.root())
        return QImage();
    // Each copy of a large drawing is large: every one goes as soon as the
    // next step no longer needs it.
    QByteArray frame;
    {
        const SvgAnimations animations(tree);
        // Origins relative to an element's box need the renderer's bounds.
        SvgTree base = tree.clone();
        SvgAnimations::strip(base);
        const QByteArray stripped = std::exchange(base, SvgTree()).serialize();
        QSvgRenderer measure(stripped);
        if (!measure.isValid())
            return QImage();
        const QList<SvgTree::Node*> original = tree.elements();
        SvgAnimations::BoxOf box = [&](int element) -> QRectF {
            const QString id
                = element < original.size() ? original[element]->attribute(QStringLiteral("id")) : QString();
            if (id.isEmpty())
                return QRectF();
            const QTransform own
                = SvgTransformList::parse(original[element]->attribute(QStringLiteral("transform"))).matrix();
            const QRectF bounds = measure.boundsOnElement(id);
            return own.isInvertible() ? own.inverted().mapRect(bounds) : bounds;
        };
        animations.apply(tree, t, box);
        frame = std::exchange(tree, SvgTree()).serialize();
    }
    return render(frame, size, QRect(QPoint(0, 0), size), true);
}

bool SvgWallpaperPlayer::prepare(const QSize& pixelSize, const std::atomic<bool>* stop)
{
    m_items.clear();
    m_size = pixelSize;
    // The tree is read only here, and once: frames never need it, and a
    // drawing of many thousand elements holds much memory in it.
    const auto release = qScopeGuard([this] { m_tree = SvgTree(); });
    if (!m_valid || m_limit != Limit::none || pixelSize.isEmpty() || !m_tree.root())
        return false;
    const QRectF cover = coverRect(m_viewBox, pixelSize);
    m_viewTransform = QTransform::fromTranslate(-m_viewBox.x(), -m_viewBox.y())
        * QTransform::fromScale(cover.width() / m_viewBox.width(), cover.height() / m_viewBox.height())
        * QTransform::fromTranslate(cover.x(), cover.y());

    const QList<SvgTree::Node*> elements = m_tree.elements();
    QHash<const SvgTree::Node*, int> indices;
    for (qsizetype i = 0; i < elements.size(); ++i)
        indices.insert(elements[i], int(i));
    // The outermost animated elements become layers; animations inside one
    // make it dynamic.
    struct LayerSpan {
        int index;
        int end;
        bool dynamic;
    };
    QList<LayerSpan> layers;
    const QSet<int> animated(m_animations->targets().cbegin(), m_animations->targets().cend());
    int redrawn = 0;
    for (const int index : m_animations->targets()) {
        bool nested = false;
        for (const SvgTree::Node* up = elements[index]->parent; up && !nested; up = up->parent)
            nested = animated.contains(indices.value(up, -1));
        if (nested)
            continue;
        LayerSpan layer {index, subtreeEnd(elements, index), false};
        for (int i = index; i < layer.end && !layer.dynamic; ++i)
            layer.dynamic = m_animations->changesRaster(i) || (i > index && animated.contains(i));
        redrawn += layer.dynamic;
        layers.append(layer);
    }
    // Each picture below is drawn from a copy of the whole document, and
    // each redrawn layer is parsed again for every frame.
    const qint64 pictures = 2 * qint64(layers.size()) + 1;
    if (redrawn > kMaxRedrawnLayers || redrawn * qint64(elements.size()) > kMaxElementsPerFrame
        || pictures * qint64(elements.size()) > kMaxPreparedElements) {
        m_limit = Limit::tooManyMovingParts;
        return false;
    }

    const QRect screen(QPoint(0, 0), pixelSize);
    qint64 bytes = 0;
    // Whether a picture over area (and a document of extra bytes) still
    // fits, counted before it is drawn; and whether to go on at all.
    const auto mayDraw = [&](const QRect& area, qint64 extra = 0) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        bytes += qint64(area.width()) * area.height() * 4 + extra;
        if (bytes <= kMaxPictureBytes)
            return true;
        m_limit = Limit::tooMuchMemory;
        return false;
    };
    const auto addSlab = [&](int first, int end, bool opaque) {
        bool any = false;
        for (int i = first; i < end && !any; ++i)
            any = SvgTree::isShape(*elements[i]) && !SvgTree::isInsideDefinitions(*elements[i]);
        if (!any && !opaque)
            return true;
        if (!mayDraw(screen))
            return false;
        SvgTree slab = m_tree.clone();
        // Indices count the animation elements: hide first, strip after.
        keepOnly(slab, first, end);
        SvgAnimations::strip(slab);
        auto item = std::make_unique<Item>();
        item->bounds = screen;
        item->picture = render(slab.serialize(), pixelSize, screen, opaque);
        m_items.push_back(std::move(item));
        return true;
    };
    const auto giveUp = [this] {
        m_items.clear();
        return false;
    };

    int cursor = 0;
    bool first = true;
    for (const LayerSpan& layerAt : layers) {
        const int index = layerAt.index;
        const int end = layerAt.end;
        if (!addSlab(cursor, index, first))
            return giveUp();
        first = false;
        cursor = end;

        auto item = std::make_unique<Item>();
        item->layer = true;
        item->element = index;
        item->dynamic = layerAt.dynamic;
        SvgTree layer = m_tree.clone();
        SvgTree::Node& node = *layer.elements()[index];
        item->baseTransform = SvgTransformList::parse(node.attribute(QStringLiteral("transform"))).matrix();
        bool ok = false;
        item->baseOpacity = node.attribute(QStringLiteral("opacity")).toDouble(&ok);
        if (!ok)
            item->baseOpacity = 1;
        QString styled = node.styleProperty(QStringLiteral("opacity"));
        if (!styled.isEmpty())
            item->baseOpacity = styled.toDouble();
        node.removeAttribute(QStringLiteral("transform"));
        node.removeAttribute(QStringLiteral("opacity"));
        node.removeStyleProperty(QStringLiteral("opacity"));
        // The element's own space to the device, through its ancestors.
        QTransform ancestors;
        for (const SvgTree::Node* up = node.parent; up; up = up->parent)
            ancestors = ancestors * SvgTransformList::parse(up->attribute(QStringLiteral("transform"))).matrix();
        item->placement = ancestors * m_viewTransform;
        keepOnly(layer, index, end);
        if (item->dynamic) {
            item->dynamicDocument = layer.serialize();
            item->bounds = screen;
            // Its frames are drawn one at a time over the whole screen.
            if (!mayDraw(screen, item->dynamicDocument.size()))
                return giveUp();
        } else {
            SvgAnimations::strip(layer);
            const QRectF box = m_boxes.value(index);
            // A margin for strokes, which the renderer's bounds leave out.
            QRect bounds = pixelRect(item->placement.mapRect(box), pixelSize).adjusted(-24, -24, 24, 24);
            bounds &= screen.adjusted(
                -pixelSize.width() / 2, -pixelSize.height() / 2, pixelSize.width() / 2, pixelSize.height() / 2);
            if (box.isEmpty())
                bounds = screen;
            item->bounds = bounds;
            if (!mayDraw(bounds))
                return giveUp();
            item->picture = render(layer.serialize(), pixelSize, bounds, false);
        }
        m_items.push_back(std::move(item));
    }
    if (!addSlab(cursor, int(elements.size()), first))
        return giveUp();
    return true;
}

qint64 SvgWallpaperPlayer::cachedBytes() const
{
    qint64 bytes = 0;
    for (const auto& item : m_items)
        bytes += item->picture.sizeInBytes();
    return bytes;
}

qsizetype SvgWallpaperPlayer::heldElements() const
{
    return m_tree.root() ? m_tree.elements().size() : 0;
}

int SvgWallpaperPlayer::layerCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const auto& item) { return item->layer; }));
}

QTransform SvgWallpaperPlayer::layerTransform(const Item& item, double t) const
{
    const SvgAnimations::Frame frame = m_animations->frameAt(item.element, t, m_boxOf);
    const QTransform own = frame.transform.value_or(item.baseTransform);
    // The picture was drawn without the element's own transform: take the
    // device back to the element's space, apply it there, and return.
    return item.placement.inverted() * own * item.placement;
}

double SvgWallpaperPlayer::layerOpacity(const Item& item, double t) const
{
    // In the steps a pixel can show, so a slow fade repaints only when it
    // visibly changes.
    const double opacity = m_animations->frameAt(item.element, t, m_boxOf).opacity.value_or(item.baseOpacity);
    return std::round(opacity * 255) / 255;
}

QRect SvgWallpaperPlayer::deviceBounds(const Item& item, double t) const
{
    if (!item.layer || item.dynamic)
        return item.bounds;
    const QTransform transform = layerTransform(item, t);
    if (transform.type() <= QTransform::TxTranslate)
        return item.bounds.translated(
            pixelOffset(transform.dx(), m_size.width()), pixelOffset(transform.dy(), m_size.height()));
    return pixelRect(transform.mapRect(QRectF(item.bounds)), m_size).adjusted(-1, -1, 1, 1);
}

QImage SvgWallpaperPlayer::renderDynamic(const Item& item, double t) const
{
    SvgTree tree = SvgTree::parse(item.dynamicDocument);
    // The element is found before the frame is applied: applying takes the
    // animation elements out, and with them the indices that name it.
    const QList<SvgTree::Node*> elements = tree.elements();
    if (item.element < 0 || item.element >= elements.size())
        return QImage();
    SvgTree::Node& node = *elements[item.element];
    m_animations->apply(tree, t, m_boxOf);
    // Its own transform and opacity are applied when it is stacked.
    node.removeAttribute(QStringLiteral("transform"));
    node.removeAttribute(QStringLiteral("opacity"));
    node.removeStyleProperty(QStringLiteral("opacity"));
    return render(tree.serialize(), m_size, item.bounds, false);
}

void SvgWallpaperPlayer::paint(QPainter& painter, double t, const QRegion& clip) const
{
    painter.save();
    painter.setClipRegion(clip);
    if (m_items.empty())
        painter.fillRect(QRect(QPoint(0, 0), m_size), kPageColor);
    for (const auto& item : m_items) {
        if (!item->layer) {
            painter.drawImage(item->bounds.topLeft(), item->picture);
            continue;
        }
        const double opacity = layerOpacity(*item, t);
        if (opacity <= 0)
            continue;
        painter.save();
        painter.setOpacity(opacity);
        const QTransform transform = layerTransform(*item, t);
        const QImage picture = item->dynamic ? renderDynamic(*item, t) : item->picture;
        // A layer that cannot be drawn is left out; the rest of the frame stands.
        if (picture.isNull()) {
            painter.restore();
            continue;
        }
        if (transform.type() <= QTransform::TxTranslate) {
            // A slow drift moves a fraction of a pixel per frame: whole
            // pixels are a plain copy, where resampling would cost a pass.
            const QPoint offset(
                pixelOffset(transform.dx(), m_size.width()), pixelOffset(transform.dy(), m_size.height()));
            painter.drawImage(item->bounds.topLeft() + offset, picture);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(transform, true);
            painter.drawImage(item->bounds.topLeft(), picture);
        }
        painter.restore();
    }
    painter.restore();
}

QRegion SvgWallpaperPlayer::damage(double from, double to) const
{
    QRegion region;
    for (const auto& item : m_items) {
        if (!item->layer)
            continue;
        if (item->dynamic) {
            region += item->bounds;
            continue;
        }
        const bool moved = deviceBounds(*item, from) != deviceBounds(*item, to)
            || (layerTransform(*item, from).type() > QTransform::TxTranslate
                && layerTransform(*item, from) != layerTransform(*item, to));
        const bool faded = std::lround(layerOpacity(*item, from) * 255) != std::lround(layerOpacity(*item, to) * 255);
        if (moved || faded)
            region += deviceBounds(*item, from) | deviceBounds(*item, to);
    }
    return region & QRect(QPoint(0, 0), m_size);
}

QImage SvgWallpaperPlayer::frame(double t) const
{
    QImage image(m_size, QImage::Format_RGB32);
    image.fill(kPageColor);
    QPainter painter(&image);
    paint(painter, t, QRegion(QRect(QPoint(0, 0), m_size)));
    return image;
}
