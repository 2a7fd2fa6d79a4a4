/*
 * Paints a switch from a single number, m_position, that runs from 0 (off) to 1 (on) and sets both
 * knob place and track colour. A user's flip animates that number, while a value set by code jumps
 * to its end. The checked state itself changes at once in either case; only the picture lags
 * behind.
 */
#include "Surface/Settings/ToggleSwitch.h"

#include "Surface/Settings/SettingsStyle.h"

#include <QPainter>
#include <QVariantAnimation>

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
    , m_animation(new QVariantAnimation(this))
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(120);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toDouble();
        update();
    });
}

void ToggleSwitch::checkStateSet()
{
    // Set from outside (the owner's value): jump, no slide.
    m_animation->stop();
    m_position = isChecked() ? 1.0 : 0.0;
    update();
}

void ToggleSwitch::nextCheckState()
{
    // A flip by the user slides from where the knob was.
    const double from = m_position;
    QAbstractButton::nextCheckState();
    // The base class flips the state, and checkStateSet() may have moved the knob to its end
    // meanwhile. Putting the old position back makes the slide start where the knob was last seen,
    // even halfway through an earlier slide.
    m_position = from;
    animateKnob();
}

void ToggleSwitch::animateKnob()
{
    m_animation->stop();
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(isChecked() ? 1.0 : 0.0);
    m_animation->start();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const QColor off = SettingsStyle::primary(palette(), 0.18);
    const QColor on = SettingsStyle::accent(palette());
    // All four channels are blended, alpha too, because the off colour is a faint text colour.
    // With opaque palette colours, alpha is 0.18 when off, 0.59 halfway and 1 when on.
    QColor fill = QColor::fromRgbF(float(off.redF() + (on.redF() - off.redF()) * m_position),
        float(off.greenF() + (on.greenF() - off.greenF()) * m_position),
        float(off.blueF() + (on.blueF() - off.blueF()) * m_position),
        float(off.alphaF() + (on.alphaF() - off.alphaF()) * m_position));
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const double knob = track.height() - 4;
    // At the fixed size of 34 by 20 the track is 32 by 18 and the knob 14 wide, leaving 2 free on
    // each side. The travel is 32 - 14 - 4 = 14, so x runs from 3 to 17.
    const double x = track.left() + 2 + (track.width() - knob - 4) * m_position;
    // A faint dark disc half a pixel lower is painted first and shows as a shadow under the white
    // knob.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + 2.5, knob, knob));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));

    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 0.5, radius + 0.5);
    }
}
