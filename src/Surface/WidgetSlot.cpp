#include "Surface/WidgetSlot.h"

#include "Ui/Layouts/WidgetScaleLayout.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

WidgetSlot::WidgetSlot(QWidget* view, double scale, std::optional<int> baseWidth, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_layout(new WidgetScaleLayout(scale, baseWidth, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!m_view)
        m_view = new QWidget;
    m_layout->addWidget(m_view);
    // Drawn by the slot at its scale, never by Qt at full size.
    m_view->hide();

    const QMetaObject* meta = m_view->metaObject();
    const int signal = meta->indexOfSignal("contentChanged()");
    if (signal >= 0) {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("viewChanged()"));
        connect(m_view, meta->method(signal), this, slot);
    }
}

double WidgetSlot::scale() const
{
    return m_layout->scale();
}

QSize WidgetSlot::viewSize() const
{
    return m_layout->childSize();
}

QSize WidgetSlot::sizeHint() const
{
    return m_layout->sizeHint();
}

void WidgetSlot::viewChanged()
{
    m_dirty = true;
    // Only a view that changed size moves the column; new text in the same
    // room is only drawn again. (The size is measured afresh every time;
    // invalidating the layout would itself ask Qt to lay out the slot and
    // everything above it again.)
    const QSize size = sizeHint();
    if (size != m_announcedSize) {
        m_announcedSize = size;
        m_layout->invalidate();
        updateGeometry();
    }
    update();
    Q_EMIT changed();
}

QImage WidgetSlot::image(double devicePixelRatio)
{
    if (!m_dirty && qFuzzyCompare(m_imageRatio, devicePixelRatio))
        return m_image;
    const QSize room = sizeHint();
    // The view is placed here rather than on a resize: a hidden tree gets none.
    m_layout->setGeometry(QRect(QPoint(0, 0), room));
    const QSize pixels(
        int(std::ceil(room.width() * devicePixelRatio)), int(std::ceil(room.height() * devicePixelRatio)));
    if (pixels.isEmpty()) {
        m_image = QImage();
    } else {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(devicePixelRatio);
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        painter.scale(scale(), scale());
        m_view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    m_imageRatio = devicePixelRatio;
    m_dirty = false;
    return m_image;
}

void WidgetSlot::setInteractive(bool interactive)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    // Moves without a button reach the slot only while it tracks them.
    setMouseTracking(interactive);
    // Qt passes an event the view's widgets leave unaccepted on to their
    // parents; it must stop at the view, or it would come back to this slot
    // and be forwarded again.
    m_view->setAttribute(Qt::WA_NoMousePropagation, interactive);
}

bool WidgetSlot::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        forwardMouse(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::Leave:
        hover(nullptr, {}, {});
        return QWidget::event(event);
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
        forwardHelp(event);
        return true;
    default:
        return QWidget::event(event);
    }
}

QWidget* WidgetSlot::widgetAt(const QPointF& onSlot)
{
    // Placed as it is drawn, should the pointer come before the paint.
    m_layout->setGeometry(QRect(QPoint(0, 0), sizeHint()));
    QWidget* target = m_view->childAt((onSlot / scale()).toPoint());
    return target ? target : m_view;
}

void WidgetSlot::hover(QWidget* widget, const QPointF& onSlot, const QPointF& global)
{
    if (widget == m_hovered)
        return;
    // Qt tells every widget between the one left and the one entered, as it
    // does for widgets on screen: those that lie under the pointer no more
    // get a leave, the innermost first; those under it now an enter, the
    // outermost first.
    const auto chain = [this](QWidget* inner) {
        QList<QWidget*> widgets;
        for (QWidget* w = inner; w; w = w == m_view ? nullptr : w->parentWidget())
            widgets.append(w);
        return widgets;
    };
    const QList<QWidget*> left = chain(m_hovered);
    const QList<QWidget*> entered = chain(widget);
    m_hovered = widget;
    for (QWidget* w : left) {
        if (!entered.contains(w)) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(w, &leave);
        }
    }
    const QPointF onView = onSlot / scale();
    for (auto it = entered.crbegin(); it != entered.crend(); ++it) {
        if (left.contains(*it))
            continue;
        const QPointF local = (*it)->mapFrom(m_view, onView);
        QEnterEvent enter(local, local, global);
        QCoreApplication::sendEvent(*it, &enter);
    }
    setCursor(widget ? widget->cursor() : QCursor());
    // What the pointer is over may look different now.
    m_dirty = true;
    update();
}

void WidgetSlot::forwardHelp(QEvent* event)
{
    const bool menu = event->type() == QEvent::ContextMenu;
    const QPoint onSlot = menu ? static_cast<QContextMenuEvent*>(event)->pos() : static_cast<QHelpEvent*>(event)->pos();
    const QPoint global
        = menu ? static_cast<QContextMenuEvent*>(event)->globalPos() : static_cast<QHelpEvent*>(event)->globalPos();
    QWidget* target = widgetAt(onSlot);
    const QPoint local = target->mapFrom(m_view, (QPointF(onSlot) / scale()).toPoint());
    if (menu) {
        QContextMenuEvent forwarded(static_cast<QContextMenuEvent*>(event)->reason(), local, global);
        QCoreApplication::sendEvent(target, &forwarded);
        event->setAccepted(forwarded.isAccepted());
        return;
    }
    // A widget without a tooltip there leaves the last one to go.
    QHelpEvent forwarded(QEvent::ToolTip, local, global);
    QCoreApplication::sendEvent(target, &forwarded);
    if (!forwarded.isAccepted())
        QToolTip::hideText();
    event->setAccepted(true);
}

void WidgetSlot::forwardMouse(QMouseEvent* event)
{
    QWidget* target = m_grabber;
    if (!target) {
        target = widgetAt(event->position());
        hover(target, event->position(), event->globalPosition());
        // With no button held, only a widget that follows the pointer
        // hears of its moves.
        if (event->type() == QEvent::MouseMove && !target->hasMouseTracking()) {
            event->ignore();
            return;
        }
    }
    const QPointF onView = event->position() / scale();
    QMouseEvent forwarded(event->type(), target->mapFrom(m_view, onView), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
    // A press nothing takes brings no release here (the panel's scene sends
    // it nowhere), so only a taken press makes a grab; a grab that waited
    // for that release would swallow every later click.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_grabber = forwarded.isAccepted() ? target : nullptr;
    if (event->type() == QEvent::MouseMove)
        return;
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_grabber = nullptr;
    // A press or a release may change what the view draws (a button held
    // down, a row ticked off); its size stays.
    m_dirty = true;
    update();
}

void WidgetSlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image(devicePixelRatioF()));
}
