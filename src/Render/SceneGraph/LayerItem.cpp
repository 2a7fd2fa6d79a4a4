#include "Render/SceneGraph/LayerItem.h"

#include "Render/SceneGraph/LayerTransform.h"
#include "Render/SceneGraph/OutlineNode.h"
#include "Render/SceneGraph/TextureBank.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace {

// Holds the shared texture for as long as the scene graph keeps the node:
// nodes die where the scene graph renders, after the item may be gone.
class TextureNode : public QSGNode
{
public:
    std::shared_ptr<QSGTexture> texture;
    QSGImageNode* image = nullptr;
};

} // namespace

LayerItem::LayerItem(std::shared_ptr<TextureBank> bank, QQuickItem* parent)
    : QQuickItem(parent)
    , m_bank(std::move(bank))
{
}

LayerItem::~LayerItem() = default;

void LayerItem::setMatrix(const QTransform& matrix)
{
    if (!m_transform) {
        if (matrix.isIdentity())
            return;
        m_transform = new LayerTransform(this);
        m_transform->appendToItem(this);
    }
    m_transform->setMatrix(matrix);
}

void LayerItem::setContent(qint64 key, const QImage& image, const QRectF& where, Rasteriser again)
{
    if (key == m_key && where == m_where && !m_outline)
        return;
    m_outline.reset();
    m_key = key;
    m_image = image;
    m_again = std::move(again);
    m_where = where;
    m_imageChanged = true;
    setFlag(ItemHasContents, true);
    update();
}

void LayerItem::clearContent()
{
    if (m_key == 0 && !m_outline)
        return;
    m_outline.reset();
    m_key = 0;
    m_image = QImage();
    m_again = nullptr;
    m_imageChanged = true;
    update();
}

void LayerItem::setOutline(std::shared_ptr<const OutlineShape> outline)
{
    if (outline == m_outline)
        return;
    m_key = 0;
    m_image = QImage();
    m_again = nullptr;
    m_outline = std::move(outline);
    m_outlineChanged = true;
    setFlag(ItemHasContents, true);
    update();
}

void LayerItem::drawOffscreen(const QRectF& area, const QSize& pixels)
{
    auto* layer = qvariant_cast<QObject*>(property("layer"));
    if (!layer)
        return;
    // The item's layer takes effect as it would when declared: set while
    // the item is being built, applied when it is complete.
    classBegin();
    setPosition(area.topLeft());
    setSize(area.size());
    layer->setProperty("textureSize", pixels);
    layer->setProperty("smooth", true);
    layer->setProperty("enabled", true);
    componentComplete();
}

void LayerItem::setClipTo(const std::optional<QRectF>& rect)
{
    m_clip = rect;
    setClip(rect.has_value());
}

QRectF LayerItem::clipRect() const
{
    return m_clip.value_or(QQuickItem::clipRect());
}

QSGNode* LayerItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (m_outline) {
        auto* outline = dynamic_cast<OutlineNode*>(old);
        if (!outline) {
            // It showed a picture until now.
            delete old;
            outline = new OutlineNode;
            m_outlineChanged = true;
        }
        if (m_outlineChanged) {
            outline->setShape(m_outline);
            m_outlineChanged = false;
        }
        return outline;
    }
    auto* node = dynamic_cast<TextureNode*>(old);
    if (old && !node) {
        // It showed an outline until now.
        delete old;
        m_imageChanged = true;
    }
    if (m_key == 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new TextureNode;
        node->image = window()->createImageNode();
        node->image->setOwnsTexture(false);
        node->appendChildNode(node->image);
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        auto texture
            = m_bank->texture(*window(), m_key, [this] { return m_image.isNull() && m_again ? m_again() : m_image; });
        // The texture holds the picture now: a copy on this side would
        // only double what the scene costs in memory.
        m_image = QImage();
        if (!texture) {
            delete node;
            return nullptr;
        }
        node->image->setTexture(texture.get());
        node->texture = std::move(texture);
        m_imageChanged = false;
    }
    node->image->setFiltering(QSGTexture::Linear);
    node->image->setRect(m_where);
    node->image->setSourceRect(QRectF(QPointF(), node->texture->textureSize()));
    return node;
}
