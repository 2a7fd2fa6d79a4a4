/*
 * Paints fading rings around the widgets that carry a given anchor id. setHighlight() starts one
 * fade out and one fade in, each animation writes its strength into m_fades, and paintEvent()
 * draws a ring for every entry above zero. Ring positions are not stored: they are looked up
 * through SettingsAnchor at each paint, so a repaint is enough to follow moved widgets. An event
 * filter on the container keeps the overlay's size and stacking in step with the pane.
 */
#include "Surface/Settings/FlashRingOverlay.h"

#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr double kOutset = 3.0;
constexpr double kRadius = 12.0;
constexpr double kLineWidth = 2.0;
constexpr double kGlowRadius = 6.0;

} // namespace

FlashRingOverlay::FlashRingOverlay(QWidget* container)
    : QWidget(container)
    , m_container(container)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (container) {
        container->installEventFilter(this);
        setGeometry(container->rect());
    }
    raise();
    show();
}

double FlashRingOverlay::opacity(const QString& id) const
{
    // An id without an entry yields a default Fade, hence 0.
    return m_fades.value(id).value;
}

void FlashRingOverlay::setHighlight(const QString& id)
{
    if (id == m_highlight)
        return;
    if (!m_highlight.isEmpty())
        fadeTo(m_highlight, 0.0);
    m_highlight = id;
    if (!id.isEmpty()) {
        raise();
        fadeTo(id, 1.0);
    }
}

void FlashRingOverlay::fadeTo(const QString& id, double target)
{
    Fade& fade = m_fades[id];
    // Stopping an animation before its end does not emit finished(), so the old fade cannot remove
    // the entry reused here.
    if (fade.animation)
        fade.animation->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(fadeMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starting from the present strength avoids a jump: a ring interrupted at 0.4 goes on from
    // 0.4, over the full duration.
    animation->setStartValue(fade.value);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, id](const QVariant& value) {
        // The entry is looked up by id each time, because a reference into the hash may not
        // survive other ids being added or removed.
        m_fades[id].value = value.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, id, target] {
        // A finished fade-out drops its entry unless the id is highlighted again, so paintEvent()
        // can return early once nothing shows.
        if (target == 0.0 && m_highlight != id)
            m_fades.remove(id);
        update();
    });
    fade.animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QList<QRectF> FlashRingOverlay::ringRects(const QString& id) const
{
    QList<QRectF> rects;
    if (!m_container)
        return rects;
    const QList<QWidget*> targets = SettingsAnchor::find(m_container, id);
    for (QWidget* target : targets) {
        // Visibility is judged relative to the container, so targets on a hidden page below it get
        // no ring.
        if (!target->isVisibleTo(m_container))
            continue;
        const QPoint topLeft = target->mapTo(m_container.data(), QPoint(0, 0));
        // A 100 x 30 target at (20, 40) gets a 106 x 36 ring at (17, 37).
        rects << QRectF(QRect(topLeft, target->size())).adjusted(-kOutset, -kOutset, kOutset, kOutset);
    }
    return rects;
}

bool FlashRingOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_container->rect());
            break;
        case QEvent::ChildAdded:
            // Keep above the pane's own widgets, also those added later.
            raise();
            break;
        // A new layout may move the targets, and painting finds them afresh.
        case QEvent::LayoutRequest:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FlashRingOverlay::paintEvent(QPaintEvent*)
{
    if (m_fades.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto it = m_fades.cbegin(); it != m_fades.cend(); ++it) {
        const double strength = it.value().value;
        if (strength <= 0.0)
            continue;
        for (const QRectF& ring : ringRects(it.key())) {
            // The glow: wider, fainter strokes outside the ring.
            for (int step = 3; step >= 1; --step) {
                const double spread = kGlowRadius * step / 3.0;
                // The widest stroke comes first and is the faintest: at full strength step 3 is 8
                // px wide with a factor of 0.045, step 1 is 4 px wide with 0.165.
                QPen glow(SettingsStyle::accent(palette(), 0.5 * strength * (0.45 - 0.12 * step)), kLineWidth + spread);
                painter.setPen(glow);
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(ring, kRadius, kRadius);
            }
            // The ring itself, inside the outline.
            painter.setPen(QPen(SettingsStyle::accent(palette(), strength), kLineWidth));
            const double half = kLineWidth / 2;
            // Pulled in by half the line width, so the stroke's outer edge lies on the ring
            // rectangle.
            painter.drawRoundedRect(ring.adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
        }
    }
}
