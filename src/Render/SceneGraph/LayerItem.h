#pragma once

#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

class LayerTransform;
class OutlineShape;
class TextureBank;

// One layer of a scene in the scene graph. Its coordinates are the layer's
// own; it carries the layer's placement as one matrix and its content as a
// texture rasterised on the CPU, shown through the item's transform: a move,
// a turn, a stretch or a fade changes a matrix or an opacity, never the
// texture. Sublayers are child items, drawn over the content.
class LayerItem : public QQuickItem
{
    Q_OBJECT
public:
    LayerItem(std::shared_ptr<TextureBank> bank, QQuickItem* parent);
    ~LayerItem() override;

    // Layer coordinates to the parent item's.
    void setMatrix(const QTransform& matrix);
    // Makes the picture again, the same as the one given with its key.
    using Rasteriser = std::function<QImage()>;
    // The picture drawn under the children, covering `where` (layer
    // coordinates), filtered smoothly wherever it is moved or stretched.
    // key names the picture (copies showing one picture share its texture);
    // the image is let go once uploaded, and again() makes it anew should
    // the scene graph lose the texture.
    void setContent(qint64 key, const QImage& image, const QRectF& where, Rasteriser again);
    void clearContent();
    // The content as an outline the GPU draws, instead of a picture.
    void setOutline(std::shared_ptr<const OutlineShape> outline);
    // Draws the item and its children into an offscreen picture covering
    // area of the parent's coordinates at the given pixels, and shows that
    // picture faded by the item's opacity: the whole fades as one. The
    // item moves to the area's corner, so what it holds is drawn moved
    // back by as much.
    void drawOffscreen(const QRectF& area, const QSize& pixels);
    // Children and content are cut to this rectangle (layer coordinates).
    void setClipTo(const std::optional<QRectF>& rect);
    QRectF clipRect() const override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    std::shared_ptr<TextureBank> m_bank;
    LayerTransform* m_transform = nullptr;
    qint64 m_key = 0;
    // Held only until the texture is made.
    QImage m_image;
    Rasteriser m_again;
    QRectF m_where;
    bool m_imageChanged = false;
    std::shared_ptr<const OutlineShape> m_outline;
    bool m_outlineChanged = false;
    std::optional<QRectF> m_clip;
};
