/*
 * Keeps laid-out drawings by width and replays them on a painter. Size hints, height queries and
 * painting all go through drawingAt, which calls the subclass's draw for a width it does not hold
 * yet, so the reported height and the painted parts come from the same layout. After a content
 * change contentUpdated must run, or the old drawings stay in use.
 */
#include "Ui/DrawnContentView.h"

#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// Widths a view is asked about come from its own preferred width and the
// slot's base width; more than a handful means something keeps probing.
constexpr qsizetype kMaxCachedWidths = 8;
} // namespace

DrawnContentView::DrawnContentView(QWidget* parent)
    : WidgetView(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

DrawnContentView::Drawing DrawnContentView::drawingAt(int width) const
{
    // Zero and negative widths share the entry for width 1.
    width = std::max(width, 1);
    const auto it = m_drawings.constFind(width);
    if (it != m_drawings.constEnd())
        return *it;
    // A ninth distinct width empties the whole cache before it is laid out, so at most eight
    // drawings are held.
    if (m_drawings.size() >= kMaxCachedWidths)
        m_drawings.clear();
    return *m_drawings.insert(width, draw(width));
}

QSize DrawnContentView::sizeHint() const
{
    return drawingAt(preferredWidth()).size;
}

int DrawnContentView::heightForWidth(int width) const
{
    return drawingAt(width).size.height();
}

void DrawnContentView::contentUpdated()
{
    // The drawings go first, because the calls below can lead to new size queries that must not
    // find the old layout.
    m_drawings.clear();
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QColor DrawnContentView::faded(QColor colour, double opacity)
{
    return ColorHelpers::faded(colour, opacity);
}

void DrawnContentView::paintEvent(QPaintEvent*)
{
    const Drawing drawing = drawingAt(width());
    if (drawing.size.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Fill& fill : drawing.fills) {
        QPainterPath path;
        path.addRoundedRect(fill.rect, fill.radius, fill.radius);
        painter.fillPath(path, fill.colour);
    }
    for (const Picture& picture : drawing.pictures) {
        QPainterPath path;
        path.addRoundedRect(picture.rect, picture.radius, picture.radius);
        // Saving and restoring confines the clip to this picture; otherwise it would cut off the
        // border and the parts drawn later.
        painter.save();
        painter.setClipPath(path);
        painter.drawImage(picture.rect, picture.image);
        painter.restore();
        // A pen 1 wide is centred on its path, so an inset of 0.5 keeps the line inside the
        // rectangle. The radius shrinks equally, 8 to 7.5, to follow the same corner.
        const QRectF inner = picture.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(picture.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, std::max(picture.radius - 0.5, 0.0), std::max(picture.radius - 0.5, 0.0));
    }
    for (const Symbol& symbol : drawing.symbols)
        Icons::paint(painter, symbol.rect, symbol.name, symbol.colour);
    for (const Text& text : drawing.texts)
        text.text.paint(painter, text.origin, text.colour);
    for (const Painting& paint : drawing.paintings)
        paint(painter);
}
