/*
 * Draws a capsule button by hand, from back to front: glow, gradient fill, edge, text. The widget
 * is larger than the capsule by a margin on each side, which the size hint adds and the painting
 * takes off again, so both must use the same constant.
 */
#include "Features/Onboarding/OnboardingPrimaryButton.h"

#include "Features/Onboarding/OnboardingStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Room around the capsule for its glow.
constexpr int kGlowMargin = 6;

} // namespace

OnboardingPrimaryButton::OnboardingPrimaryButton(const QString& text, bool compact, QWidget* parent)
    : QPushButton(text, parent)
    , m_compact(compact)
{
    setFont(OnboardingStyle::font(compact ? 13.5 : 14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

QSize OnboardingPrimaryButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double padX = m_compact ? 30 : 22;
    const double padY = m_compact ? 9 : 10;
    // For a compact button with a text 60 by 16, the width is 60 + 60 + 12 = 132 and the height 16
    // + 18 + 12 = 46.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * padX)) + 2 * kGlowMargin,
        int(std::ceil(metrics.height() + 2 * padY)) + 2 * kGlowMargin);
}

void OnboardingPrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    QRectF capsule = QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
    if (pressed) {
        // setSize() keeps the top left corner, so the centre is saved first and restored, or the
        // pressed capsule would slip up and to the left.
        const QPointF centre = capsule.center();
        capsule.setSize(capsule.size() * 0.97);
        capsule.moveCenter(centre);
    }
    const double radius = capsule.height() / 2;
    // The glow sits 4 below the capsule.
    QColor glow = QColor::fromRgbF(0.5f, 0.4f, 1.0f, pressed ? 0.2f : 0.45f);
    // Three stacked rings imitate a blur, the widest and faintest first. Unpressed, their alphas
    // are 0.075, 0.1125 and 0.225, and they add up where they overlap, so the glow fades outwards.
    for (int i = 3; i >= 1; --i) {
        QColor ring = glow;
        ring.setAlphaF(glow.alphaF() / float(i * 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawRoundedRect(capsule.translated(0, 4).adjusted(-i, -i, i, i), radius + i, radius + i);
    }
    QLinearGradient fill(capsule.topLeft(), capsule.bottomRight());
    fill.setColorAt(0, QColor::fromRgbF(0.44f, 0.45f, 1.0f));
    fill.setColorAt(1, QColor::fromRgbF(0.6f, 0.38f, 0.96f));
    painter.setBrush(fill);
    // The pen is still off from the loop, so the fill gets no outline here.
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(hasFocus() ? 0.6 : 0.22), 0.6));
    painter.drawRoundedRect(capsule.adjusted(0.3, 0.3, -0.3, -0.3), radius, radius);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // The font is not scaled, so a press shrinks the capsule around text of unchanged size.
    painter.drawText(capsule, Qt::AlignCenter, text());
}
