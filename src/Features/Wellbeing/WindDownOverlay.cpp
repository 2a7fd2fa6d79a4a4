#include "Features/Wellbeing/WindDownOverlay.h"

#include "Features/Wellbeing/WellbeingSettings.h"
#include "Features/Wellbeing/WindDown.h"
#include "State/AppState.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

WindDownOverlay::WindDownOverlay(
    AppState& state, WellbeingSettings& settings, std::optional<double> forcedProgress, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_settings(settings)
    , m_forced(forcedProgress)
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setDuration(3000);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
    connect(&m_state, &AppState::nowChanged, this, &WindDownOverlay::follow);
    connect(&m_settings, &WellbeingSettings::changed, this, &WindDownOverlay::follow);
    m_shown = targetProgress();
}

double WindDownOverlay::targetProgress() const
{
    return m_forced.value_or(WindDown::progress(m_state.now(), m_settings));
}

void WindDownOverlay::follow()
{
    const double target = targetProgress();
    if (target == m_shown && m_animation->state() != QAbstractAnimation::Running)
        return;
    if (m_animation->state() == QAbstractAnimation::Running && m_animation->endValue().toDouble() == target)
        return;
    m_animation->stop();
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(target);
    m_animation->start();
}

void WindDownOverlay::paintEvent(QPaintEvent*)
{
    const double p = m_shown;
    if (p <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1.0f, 0.52f, 0.16f, float(p * 0.16)));
    // The vignette's stops are set in points from the centre: a start radius
    // of 120 within an end radius of 1400.
    const QPointF centre = QRectF(rect()).center();
    QRadialGradient vignette(centre, 1400);
    vignette.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(p * 0.16)));
    vignette.setColorAt(120.0 / 1400.0, QColor::fromRgbF(0, 0, 0, float(p * 0.16)));
    vignette.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(p * 0.42)));
    painter.fillRect(rect(), vignette);
}
