#include "Surface/WidgetColumnLayer.h"

#include "Platform/Coalescer.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetSlot.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kFrameMilliseconds = 16;
constexpr double kOpacityEpsilon = 0.01;
} // namespace

const SpringParameters& WidgetColumnLayer::spring()
{
    static const SpringParameters parameters {0.5, 1.0};
    return parameters;
}

WidgetColumnLayer::WidgetColumnLayer(
    AppState& state, PreferencesStore& prefs, WidgetViewFactory& factory, QWidget* parent)
    : QWidget(parent)
    , m_content(
          new WallpaperContentView(state, prefs, WallpaperContentView::Style::wallpaper, std::nullopt, factory, this))
    , m_render(new Coalescer([this] { rearrange(true); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The column is drawn through this layer's image only.
    m_content->hide();
    m_timer.setInterval(kFrameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &WidgetColumnLayer::tick);
    connect(m_content, &WallpaperContentView::rebuilt, m_render, &Coalescer::trigger);
    connect(m_content, &WallpaperContentView::contentChanged, m_render, &Coalescer::trigger);
}

void WidgetColumnLayer::setPalette(const Palette& palette)
{
    m_content->setPalette(palette);
}

void WidgetColumnLayer::setArea(const QRect& area)
{
    if (area == geometry())
        return;
    setGeometry(area);
    m_content->setAvailable(area.size());
}

void WidgetColumnLayer::scheduleRender()
{
    m_render->trigger();
}

void WidgetColumnLayer::rearrange(bool animate)
{
    const auto& items = m_content->items();
    // Sizes may have changed with the content: lay out again first.
    if (QLayout* layout = m_content->layout()) {
        layout->invalidate();
        layout->setGeometry(QRect(QPoint(0, 0), m_content->available()));
    }
    const LayoutArrangement arrangement = m_content->arrangement();
    const bool moving = animate && m_built;
    QSet<QString> present;
    for (qsizetype i = 0; i < items.size() && i < arrangement.frames.size(); ++i) {
        const QString& id = items[i].identifier;
        const QPoint target = arrangement.frames[i].topLeft();
        present.insert(id);
        auto it = m_placements.find(id);
        if (it == m_placements.end()) {
            Placement placement;
            placement.x.snap(target.x());
            placement.y.snap(target.y());
            placement.opacity.snap(moving ? 0.0 : 1.0);
            placement.opacity.setTarget(1.0);
            placement.item = items[i].widget;
            m_placements.insert(id, placement);
            continue;
        }
        it->item = items[i].widget;
        it->x.setTarget(target.x());
        it->y.setTarget(target.y());
        if (!moving) {
            it->x.snap(target.x());
            it->y.snap(target.y());
        }
    }
    // A widget that left is gone at once; the others close the gap smoothly.
    for (auto it = m_placements.begin(); it != m_placements.end();)
        it = present.contains(it.key()) ? std::next(it) : m_placements.erase(it);
    m_built = true;
    renderColumn();
    bool settled = true;
    for (const Placement& placement : std::as_const(m_placements))
        settled = settled && placement.x.isSettled() && placement.y.isSettled()
            && placement.opacity.isSettled(kOpacityEpsilon);
    if (!settled && !m_timer.isActive()) {
        m_clock.start();
        m_timer.start();
    }
}

void WidgetColumnLayer::tick()
{
    const double seconds = std::min(m_clock.restart() / 1000.0, 0.1);
    bool settled = true;
    for (Placement& placement : m_placements) {
        placement.x.step(seconds, spring());
        placement.y.step(seconds, spring());
        placement.opacity.step(seconds, spring());
        settled = settled && placement.x.isSettled() && placement.y.isSettled()
            && placement.opacity.isSettled(kOpacityEpsilon);
    }
    if (settled) {
        for (Placement& placement : m_placements) {
            placement.x.snap(placement.x.target());
            placement.y.snap(placement.y.target());
            placement.opacity.snap(placement.opacity.target());
        }
        m_timer.stop();
    }
    renderColumn();
}

void WidgetColumnLayer::finishAnimations()
{
    for (Placement& placement : m_placements) {
        placement.x.snap(placement.x.target());
        placement.y.snap(placement.y.target());
        placement.opacity.snap(placement.opacity.target());
    }
    m_timer.stop();
    renderColumn();
}

void WidgetColumnLayer::renderColumn()
{
    const double ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (m_column.size() != pixels) {
        m_column = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    m_column.setDevicePixelRatio(ratio);
    m_column.fill(Qt::transparent);
    ++m_renderCount;
    if (!pixels.isEmpty()) {
        QPainter painter(&m_column);
        for (const auto& item : m_content->items()) {
            const auto it = m_placements.constFind(item.identifier);
            if (it == m_placements.constEnd())
                continue;
            painter.setOpacity(std::clamp(it->opacity.value(), 0.0, 1.0));
            const QPointF origin(it->x.value(), it->y.value());
            for (WidgetSlot* slot : WallpaperContentView::slotsOf(item.widget)) {
                const QPoint offset = slot == item.widget ? QPoint() : slot->mapTo(item.widget, QPoint());
                painter.drawImage(origin + offset, slot->image(ratio));
            }
        }
    }
    update();
}

void WidgetColumnLayer::paintEvent(QPaintEvent* event)
{
    if (m_column.isNull())
        return;
    QPainter painter(this);
    const double ratio = m_column.devicePixelRatio();
    for (const QRect& rect : event->region())
        painter.drawImage(rect, m_column, QRectF(rect.topLeft() * ratio, rect.size() * ratio));
}
