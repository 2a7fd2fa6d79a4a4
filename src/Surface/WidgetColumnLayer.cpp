#include "Surface/WidgetColumnLayer.h"

#include "Platform/Coalescer.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetSlot.h"

#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int kFrameMilliseconds = 16;
constexpr double kOpacityEpsilon = 0.01;

// The column image in square cells: those that hold anything, and those
// that differ from the image before, in the layer's coordinates. A live
// scene under the column redraws often, and most of the column is empty
// air between and beside the widgets: only occupied cells need the column
// drawn over the scene again. And a widget that announces a change often
// (a sampled figure) mostly draws what it drew before: only changed cells
// need the scene under them drawn again. The image before is known by a
// hash of each cell, not kept whole.
struct ColumnCells {
    QRegion occupied;
    QRegion changed;
};

constexpr int kCell = 32;
// Independent hash lanes per cell, so one pixel waits on no other.
constexpr int kLanes = 8;

QRegion regionOf(const std::vector<char>& flags, int columns, double ratio)
{
    QRegion region;
    const int rows = columns > 0 ? int(flags.size()) / columns : 0;
    for (int row = 0; row < rows; ++row) {
        const char* line = flags.data() + size_t(row) * size_t(columns);
        // A run of flagged cells along one row becomes one rectangle.
        for (int first = 0; first < columns; ++first) {
            if (!line[first])
                continue;
            int last = first;
            while (last + 1 < columns && line[last + 1])
                ++last;
            const QRectF pixels(first * kCell, row * kCell, (last - first + 1) * kCell, kCell);
            region += QRectF(pixels.topLeft() / ratio, pixels.size() / ratio).toAlignedRect();
            first = last;
        }
    }
    return region;
}

// hashes holds kLanes values per cell of the image before (empty when
// there was none of this size) and is brought up to this image.
ColumnCells scanCells(const QImage& image, std::vector<quint32>& hashes)
{
    const int columns = (image.width() + kCell - 1) / kCell;
    const int rows = (image.height() + kCell - 1) / kCell;
    const size_t cells = size_t(columns) * size_t(rows);
    std::vector<char> filled(cells, 0);
    std::vector<quint32> now(cells * kLanes, 0x811C9DC5u);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        const size_t rowCells = size_t(y / kCell) * size_t(columns);
        for (int c = 0; c < columns; ++c) {
            const int from = c * kCell;
            const int count = std::min(kCell, image.width() - from);
            quint32* lanes = now.data() + (rowCells + size_t(c)) * kLanes;
            // Premultiplied: a transparent pixel is all zero.
            quint32 any = 0;
            for (int x = 0; x < count; x += kLanes) {
                for (int j = 0; j < std::min(kLanes, count - x); ++j) {
                    const quint32 pixel = line[from + x + j];
                    any |= pixel;
                    lanes[j] = (lanes[j] ^ pixel) * 0x01000193u;
                }
            }
            filled[rowCells + size_t(c)] |= char(any != 0);
        }
    }
    std::vector<char> changed(cells, 1);
    if (hashes.size() == now.size()) {
        for (size_t i = 0; i < cells; ++i)
            changed[i] = !std::equal(now.begin() + std::ptrdiff_t(i * kLanes),
                now.begin() + std::ptrdiff_t((i + 1) * kLanes), hashes.begin() + std::ptrdiff_t(i * kLanes));
    }
    hashes = std::move(now);
    const double ratio = image.devicePixelRatio();
    return {regionOf(filled, columns, ratio), regionOf(changed, columns, ratio)};
}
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
    // A widget that left fades out where it stood (at once without
    // animation); the others close the gap smoothly.
    for (auto it = m_placements.begin(); it != m_placements.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        if (moving && !it->last.empty()) {
            Leaving leaving;
            leaving.at = QPointF(it->x.value(), it->y.value());
            leaving.opacity.snap(it->opacity.value());
            leaving.opacity.setTarget(0.0);
            leaving.last = std::move(it->last);
            m_leaving.push_back(std::move(leaving));
        }
        it = m_placements.erase(it);
    }
    m_built = true;
    renderColumn();
    bool settled = m_leaving.empty();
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
    for (Leaving& leaving : m_leaving)
        leaving.opacity.step(seconds, spring());
    std::erase_if(m_leaving, [](const Leaving& leaving) { return leaving.opacity.isSettled(kOpacityEpsilon); });
    settled = settled && m_leaving.empty();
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
    m_leaving.clear();
    m_timer.stop();
    renderColumn();
}

void WidgetColumnLayer::renderColumn()
{
    const double ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const bool resized = m_column.size() != pixels || m_column.devicePixelRatio() != ratio;
    if (resized) {
        m_column = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cellHashes.clear();
    }
    m_column.setDevicePixelRatio(ratio);
    m_column.fill(Qt::transparent);
    ++m_renderCount;
    if (!pixels.isEmpty()) {
        QPainter painter(&m_column);
        for (const Leaving& leaving : m_leaving) {
            painter.setOpacity(std::clamp(leaving.opacity.value(), 0.0, 1.0));
            for (const auto& [offset, image] : leaving.last)
                painter.drawImage(leaving.at + offset, image);
        }
        for (const auto& item : m_content->items()) {
            const auto it = m_placements.find(item.identifier);
            if (it == m_placements.end())
                continue;
            painter.setOpacity(std::clamp(it->opacity.value(), 0.0, 1.0));
            const QPointF origin(it->x.value(), it->y.value());
            it->last.clear();
            for (WidgetSlot* slot : WallpaperContentView::slotsOf(item.widget)) {
                const QPoint offset = slot == item.widget ? QPoint() : slot->mapTo(item.widget, QPoint());
                const QImage image = slot->image(ratio);
                painter.drawImage(origin + offset, image);
                it->last.emplace_back(offset, image);
            }
        }
    }
    const ColumnCells cells = scanCells(m_column, m_cellHashes);
    m_occupied = cells.occupied;
    if (resized)
        update();
    else if (!cells.changed.isEmpty())
        update(cells.changed);
}

void WidgetColumnLayer::paintEvent(QPaintEvent* event)
{
    if (m_column.isNull())
        return;
    QPainter painter(this);
    const double ratio = m_column.devicePixelRatio();
    for (const QRect& rect : event->region() & m_occupied)
        painter.drawImage(rect, m_column, QRectF(rect.topLeft() * ratio, rect.size() * ratio));
}
