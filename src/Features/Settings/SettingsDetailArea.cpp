/*
 * Hosts one settings pane in a scrollable, width-limited column and moves the view to anchored
 * controls. setPane() swaps the content and can fade it in. A jump starts in the navigator, whose
 * token signal reaches onJump(); after a delay the scheduler calls scrollToAnchor(), which asks
 * scrollTargetFor() for a position and animates the scroll bar to it. The highlight travels
 * separately, straight from the navigator to the ring overlay.
 */
#include "Features/Settings/SettingsDetailArea.h"

#include "Platform/Scheduler.h"
#include "Surface/Settings/FlashRingOverlay.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsNavigator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

SettingsDetailArea::SettingsDetailArea(SettingsNavigator& navigator, Scheduler& scheduler, QWidget* parent)
    : QScrollArea(parent)
    , m_navigator(navigator)
    , m_scheduler(scheduler)
    , m_column(new QWidget)
    , m_columnLayout(new QVBoxLayout(m_column))
    , m_scroll(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("settingsDetail"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* canvas = new QWidget;
    auto* row = new QHBoxLayout(canvas);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_column->setObjectName(QStringLiteral("settingsColumn"));
    m_column->setMaximumWidth(columnWidth);
    m_columnLayout->setContentsMargins(24, 38, 24, 24);
    m_columnLayout->setSpacing(16);
    // The stretch stays last, as setPane() inserts the pane at index 0, and takes up spare height
    // below it.
    m_columnLayout->addStretch(1);
    row->addWidget(m_column, 1, Qt::AlignTop);
    row->addStretch(0);
    setWidget(canvas);
    m_overlay = new FlashRingOverlay(m_column);

    m_scroll->setDuration(int(SettingsNavigator::scrollDuration.count()));
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

    connect(&m_navigator, &SettingsNavigator::highlightChanged, this,
        [this] { m_overlay->setHighlight(m_navigator.highlight().value_or(QString())); });
    connect(&m_navigator, &SettingsNavigator::tokenChanged, this, &SettingsDetailArea::onJump);
}

// Defined here because the header merely declares TimerHandle, and destroying the unique_ptr needs
// the complete type.
SettingsDetailArea::~SettingsDetailArea() = default;

void SettingsDetailArea::setPane(QWidget* pane, bool animated)
{
    // The pointer is guarded, so a pane that was deleted elsewhere reads as null and is skipped.
    if (m_pane) {
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_pane = pane;
    if (!pane)
        return;
    m_columnLayout->insertWidget(0, pane);
    verticalScrollBar()->setValue(0);
    if (animated) {
        auto* effect = new QGraphicsOpacityEffect(pane);
        // Transparent from the start, so the pane does not flash at full strength before the fade
        // begins.
        effect->setOpacity(0.0);
        pane->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", pane);
        fade->setDuration(fadeMs);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Drawing through the effect costs a layer per frame; only while fading.
        QPointer<QWidget> faded(pane);
        connect(fade, &QPropertyAnimation::finished, pane, [faded] {
            if (faded)
                faded->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

std::optional<int> SettingsDetailArea::scrollTargetFor(const QString& anchor)
{
    // A pane that changed itself for the jump may not be laid out yet.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QWidget* content = widget(); content && content->layout())
        content->layout()->activate();
    for (QWidget* target : SettingsAnchor::find(m_column, anchor)) {
        // A hidden control has no useful position; another one with the same anchor may still be
        // visible.
        if (!target->isVisibleTo(m_column))
            continue;
        // Measured against the scrolled content, so the result does not depend on the current
        // scroll position.
        const QPoint top = target->mapTo(widget(), QPoint(0, 0));
        const int centre = top.y() + target->height() / 2;
        // A control at y 900, 40 high, has its centre at 920; a 600 px viewport then wants
        // position 620. One at y 50 wants -230, which the clamp raises to the start of the range.
        const int wanted = centre - viewport()->height() / 2;
        return std::clamp(wanted, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    }
    return std::nullopt;
}

void SettingsDetailArea::scrollToAnchor(const QString& anchor)
{
    const std::optional<int> target = scrollTargetFor(anchor);
    if (!target)
        return;
    // Starting a running animation has no effect, so it is stopped first. The new run begins at
    // the current position, which avoids a leap when one jump interrupts another.
    m_scroll->stop();
    m_scroll->setStartValue(verticalScrollBar()->value());
    m_scroll->setEndValue(*target);
    m_scroll->start();
}

bool SettingsDetailArea::isScrolling() const
{
    return m_scroll->state() == QAbstractAnimation::Running;
}

void SettingsDetailArea::onJump()
{
    // The anchor read now is the one scrolled to, whatever comes later.
    const std::optional<QString> anchor = m_navigator.pendingAnchor();
    if (!anchor) {
        m_pendingScroll.reset();
        return;
    }
    const QString id = *anchor;
    // Storing the new handle replaces that of an earlier jump, so the area holds one pending
    // scroll at a time.
    m_pendingScroll = m_scheduler.singleShot(SettingsNavigator::scrollDelay, [this, id] { scrollToAnchor(id); });
}
