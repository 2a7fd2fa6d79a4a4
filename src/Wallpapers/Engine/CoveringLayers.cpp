#include "Wallpapers/Engine/CoveringLayers.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

CoveringLayers::CoveringLayers(QWidget* view)
    : QObject(view)
    , m_view(view)
    , m_rescan(new QTimer(this))
    , m_capture(new QTimer(this))
{
    m_rescan->setSingleShot(true);
    m_rescan->setInterval(0);
    connect(m_rescan, &QTimer::timeout, this, &CoveringLayers::rescan);
    m_capture->setSingleShot(true);
    m_capture->setInterval(0);
    connect(m_capture, &QTimer::timeout, this, &CoveringLayers::capture);
    m_view->installEventFilter(this);
    m_rescan->start();
}

CoveringLayers::~CoveringLayers()
{
    for (const QPointer<QObject>& watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
}

QList<QWidget*> CoveringLayers::layers() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& layer : m_layers) {
        if (layer)
            result << layer.data();
    }
    return result;
}

void CoveringLayers::retakeAll()
{
    m_dirty = m_layers;
    m_capture->start();
}

void CoveringLayers::rescan()
{
    for (const QPointer<QObject>& watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    // What covers the view: every shown sibling stacked above it, and above
    // each of its parents, up to the window. Children are kept in stacking
    // order, the topmost last.
    QList<QPointer<QWidget>> found;
    for (QWidget* inner = m_view; inner && !inner->isWindow(); inner = inner->parentWidget()) {
        QWidget* parent = inner->parentWidget();
        m_watched << parent;
        QList<QPointer<QWidget>> above;
        bool passed = false;
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling->isWindow())
                continue;
            if (sibling == inner) {
                passed = true;
                continue;
            }
            // Every sibling, shown or not: showing or raising one may make
            // it cover the view.
            m_watched << sibling;
            if (passed && !sibling->isHidden())
                above << sibling;
        }
        // Those above a parent cover the ones found inside it.
        found += above;
    }
    for (const QPointer<QObject>& watched : std::as_const(m_watched))
        watched->installEventFilter(this);

    for (const QPointer<QWidget>& layer : std::as_const(m_layers)) {
        if (layer && !found.contains(layer)) {
            m_places.remove(layer.data());
            Q_EMIT layerGone(layer.data());
        }
    }
    m_layers = found;
    // Each is shown afresh: its place in the stack may have changed.
    m_dirty = found;
    capture();
}

QRect CoveringLayers::placeOf(QWidget* layer) const
{
    const QWidget* window = m_view->window();
    return QRect(layer->mapTo(window, QPoint()) - m_view->mapTo(window, QPoint()), layer->size());
}

void CoveringLayers::capture()
{
    const QList<QPointer<QWidget>> dirty = std::exchange(m_dirty, {});
    const double ratio = m_view->devicePixelRatioF();
    for (const QPointer<QWidget>& layer : dirty) {
        const qsizetype z = m_layers.indexOf(layer);
        if (!layer || z < 0 || layer->width() <= 0 || layer->height() <= 0)
            continue;
        QImage picture(QSize(int(std::ceil(layer->width() * ratio)), int(std::ceil(layer->height() * ratio))),
            QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        m_capturing = true;
        layer->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        m_capturing = false;
        ++m_captures;
        const QRect place = placeOf(layer);
        m_places.insert(layer.data(), place);
        // A layer over the whole screen (the widget column) mostly holds
        // clear air: only what it draws becomes a texture.
        const QRect part = drawnPart(picture);
        QImage drawn;
        if (!part.isEmpty()) {
            drawn = picture.copy(part);
            drawn.setDevicePixelRatio(ratio);
        }
        const QRectF where(QPointF(place.topLeft()) + QPointF(part.topLeft()) / ratio, QSizeF(part.size()) / ratio);
        Q_EMIT pictureChanged(layer.data(), drawn, where, int(z));
    }
}

QRect CoveringLayers::drawnPart(const QImage& picture)
{
    // Premultiplied: a clear pixel is all zero.
    int top = picture.height();
    int bottom = -1;
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        int first = 0;
        while (first < picture.width() && line[first] == 0)
            ++first;
        if (first == picture.width())
            continue;
        int last = picture.width() - 1;
        while (line[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool CoveringLayers::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // A covering widget drew something new: its picture is taken again
        // once this turn of the event loop is over.
        if (!m_capturing && watched != m_view) {
            for (const QPointer<QWidget>& layer : std::as_const(m_layers)) {
                if (layer.data() == watched && !m_dirty.contains(layer)) {
                    m_dirty << layer;
                    m_capture->start();
                }
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_view) {
            m_dirty = m_layers;
            m_capture->start();
        } else if (auto* widget = qobject_cast<QWidget*>(watched); widget && m_places.contains(widget)) {
            m_dirty << widget;
            m_capture->start();
        }
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ZOrderChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
        m_rescan->start();
        break;
    default:
        break;
    }
    return false;
}
