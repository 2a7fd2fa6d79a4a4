/*
 * Draws a row of capsules in which the long one slides between steps. setState stores the new
 * values and either starts the animation or jumps; the animation writes the drawn position into
 * m_shown and repaints, and paintEvent turns each index's distance from m_shown into a width.
 * sizeHint and paintEvent share one width formula, so a change to it must go into both.
 */
#include "Features/Onboarding/OnboardingProgress.h"

#include "Features/Onboarding/OnboardingStyle.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr double kProgressDotSpacing = 7;
constexpr double kProgressDotHeight = 6;
constexpr double kLong = 22;

} // namespace

OnboardingProgress::OnboardingProgress(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(400);
    // OutBack overshoots before it settles, so m_shown briefly passes the target step; the clamp
    // in paintEvent copes with that.
    m_animation->setEasingCurve(QEasingCurve::OutBack);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OnboardingProgress::setState(int count, int step, const QColor& accent)
{
    // Only a new step within an unchanged count animates. A new count, or a repeated step, ends a
    // running move and jumps to the step.
    const bool moved = step != m_step && m_count == count;
    m_count = count;
    m_accent = accent;
    m_animation->stop();
    if (moved) {
        // Starting from the drawn position lets a move that interrupts another go on without a
        // jump.
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(double(step));
        m_step = step;
        m_animation->start();
    } else {
        m_step = step;
        m_shown = step;
    }
    updateGeometry();
    update();
}

QSize OnboardingProgress::sizeHint() const
{
    // One long capsule and the rest short: for 5 screens, 4 * (6 + 7) + 22 = 74.
    const double width = m_count > 0 ? (m_count - 1) * (kProgressDotHeight + kProgressDotSpacing) + kLong : 0;
    return QSize(int(std::ceil(width)), int(kProgressDotHeight));
}

void OnboardingProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double total = m_count > 0 ? (m_count - 1) * (kProgressDotHeight + kProgressDotSpacing) + kLong : 0;
    double x = (width() - total) / 2;
    const double y = (height() - kProgressDotHeight) / 2;
    for (int i = 0; i < m_count; ++i) {
        // Each capsule grows as the long one nears it.
        const double nearness = std::clamp(1.0 - std::abs(m_shown - i), 0.0, 1.0);
        // At m_shown 2.25, capsule 2 is 6 + 16 * 0.75 = 18 wide and capsule 3 is 10: together 28,
        // the same as one long and one short, so the row stays centred.
        const double w = kProgressDotHeight + (kLong - kProgressDotHeight) * nearness;
        const QRectF capsule(x, y, w, kProgressDotHeight);
        if (i == m_step) {
            QLinearGradient fill(capsule.topLeft(), capsule.topRight());
            fill.setColorAt(0, Qt::white);
            fill.setColorAt(1, m_accent);
            painter.setBrush(fill);
        } else {
            painter.setBrush(OnboardingStyle::white(i < m_step ? 0.45 : 0.18));
        }
        painter.drawRoundedRect(capsule, kProgressDotHeight / 2, kProgressDotHeight / 2);
        x += w + kProgressDotSpacing;
    }
}
