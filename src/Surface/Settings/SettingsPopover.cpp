#include "Surface/Settings/SettingsPopover.h"

#include "Surface/Settings/SettingsStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

SettingsPopover::SettingsPopover(QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("settingsPopover"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void SettingsPopover::setContent(QWidget* content, int inset, int width)
{
    content->setParent(this);
    m_layout->addWidget(content);
    m_layout->setContentsMargins(
        inset, inset + (m_pointsDown ? 0 : arrowHeight), inset, inset + (m_pointsDown ? arrowHeight : 0));
    setFixedWidth(width);
    fitHeight();
}

void SettingsPopover::showPointingAt(const QWidget* anchor)
{
    const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
    const QPoint bottom = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    const QRect area = anchor->screen() ? anchor->screen()->availableGeometry() : QRect();
    // Above the control, like a popover pointing down at it; below when the
    // screen has no room above.
    m_pointsDown = area.isNull() || top.y() - height() - 2 >= area.top();
    const QMargins margins = m_layout->contentsMargins();
    const int inset = margins.left();
    m_layout->setContentsMargins(
        inset, inset + (m_pointsDown ? 0 : arrowHeight), inset, inset + (m_pointsDown ? arrowHeight : 0));
    fitHeight();
    QPoint at(top.x() - width() / 2, m_pointsDown ? top.y() - height() - 2 : bottom.y() + 2);
    if (!area.isNull())
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    // The arrow stays at the control even when the card was pushed aside.
    m_arrowX = std::clamp(double(top.x() - at.x()), radius + arrowHeight + 1.0, width() - radius - arrowHeight - 1.0);
    move(at);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    show();
}

void SettingsPopover::fitHeight()
{
    // Wrapped lines take their height at the fixed width. The plain size
    // hint is the height at the width the content would like, which leaves
    // a narrower popover too short: a wrapped line then loses its first and
    // last lines.
    m_layout->activate();
    const int height = m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width()) : sizeHint().height();
    resize(width(), std::max(height, minimumSizeHint().height()));
}

QPainterPath SettingsPopover::outline() const
{
    const QRectF card = QRectF(rect()).adjusted(0, m_pointsDown ? 0 : arrowHeight, 0, m_pointsDown ? -arrowHeight : 0);
    QPainterPath path;
    path.addRoundedRect(card, radius, radius);
    QPainterPath arrow;
    const double tipY = m_pointsDown ? height() : 0;
    const double baseY = m_pointsDown ? card.bottom() - 1 : card.top() + 1;
    arrow.moveTo(m_arrowX - arrowHeight, baseY);
    arrow.lineTo(m_arrowX, tipY);
    arrow.lineTo(m_arrowX + arrowHeight, baseY);
    arrow.closeSubpath();
    return path.united(arrow);
}

void SettingsPopover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_arrowX <= 0)
        m_arrowX = width() / 2.0;
    if (isVisible())
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

void SettingsPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque throughout: the mask cuts the outline, and without a
    // compositing manager nothing would blend a transparent edge.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(SettingsStyle::primary(palette(), 0.22), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline());
}
