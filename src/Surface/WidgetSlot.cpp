#include "Surface/WidgetSlot.h"

#include "Ui/Layouts/WidgetScaleLayout.h"

#include <QMetaMethod>
#include <QPainter>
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
    m_layout->invalidate();
    updateGeometry();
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

void WidgetSlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image(devicePixelRatioF()));
}
