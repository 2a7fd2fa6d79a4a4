/*
 * Draws a capsule button entirely from its Look: fill, border, symbol, then text. The size hint
 * and the painting use the same paddings, symbol size and spacing, so a change to one must be made
 * in the other. Hover is reported through a signal and leaves the drawing to whoever listens.
 */
#include "Features/Onboarding/OnboardingChip.h"

#include "Render/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

OnboardingChip::OnboardingChip(const QString& text, const Look& look, bool interactive, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    if (interactive) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setFocusPolicy(Qt::NoFocus);
        // Mouse events pass to the widget behind, so such a chip is not clicked or hovered with
        // the pointer.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingChip::setLook(const Look& look)
{
    m_look = look;
    // Font, padding and symbol all affect the size hint, so the layout has to ask for it again
    // before the repaint is enough.
    updateGeometry();
    update();
}

QSize OnboardingChip::sizeHint() const
{
    const QFontMetricsF metrics(m_look.font);
    // With the default look, a text 40 wide needs 40 + 20 = 60, and a symbol adds 10 + 5 for a
    // total of 75.
    double width = metrics.horizontalAdvance(text()) + 2 * m_look.padX;
    if (!m_look.symbol.isEmpty())
        width += m_look.symbolSize + m_look.spacing;
    const double height = std::max(metrics.height(), m_look.symbolSize) + 2 * m_look.padY;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void OnboardingChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(box, radius, radius);
    QColor border = m_look.border;
    // A chip without a visible border borrows a pale one to show keyboard focus; a chip with its
    // own border keeps it.
    if (hasFocus() && border.alpha() == 0)
        border = QColor::fromRgbF(1, 1, 1, 0.4f);
    if (border.alpha() > 0) {
        // Half the pen's width inwards, so that the stroke stays within the filled capsule; the
        // radius shrinks equally to keep the curves parallel.
        const double inset = m_look.borderWidth / 2;
        painter.setPen(QPen(border, m_look.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    double x = m_look.padX;
    if (!m_look.symbol.isEmpty()) {
        const QRectF symbolRect(x, (height() - m_look.symbolSize) / 2, m_look.symbolSize, m_look.symbolSize);
        Icons::paint(painter, symbolRect, m_look.symbol, m_look.symbolColor);
        x += m_look.symbolSize + m_look.spacing;
    }
    painter.setFont(m_look.font);
    painter.setPen(m_look.textColor);
    painter.drawText(QRectF(x, 0, width() - x - m_look.padX + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void OnboardingChip::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT hoverChanged(true);
}

void OnboardingChip::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT hoverChanged(false);
}
