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

// The column's picture grows and shrinks in steps of this many pixels.
constexpr double kPictureStep = 256;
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

// The cells of cellRect (in cells) scanned again: hashes holds kLanes values
// per cell of the whole image and is brought up to this image there; filled
// and changed are flagged per cell of the whole image. With hashes of
// another size (no image before, or another size) every cell counts as
// changed and the hashes are made anew.
void scanCells(const QImage& image, const QRect& cellRect, std::vector<quint32>& hashes, std::vector<char>& filled,
    std::vector<char>& changed)
{
    const int columns = (image.width() + kCell - 1) / kCell;
    const int rows = (image.height() + kCell - 1) / kCell;
    const size_t cells = size_t(columns) * size_t(rows);
    const bool known = hashes.size() == cells * kLanes;
    if (!known)
        hashes.assign(cells * kLanes, 0);
    filled.assign(cells, 0);
    changed.assign(cells, 0);
    const QRect area = cellRect & QRect(0, 0, columns, rows);
    if (area.isEmpty())
        return;
    std::vector<quint32> now(size_t(area.width()) * kLanes);
    std::vector<char> any(size_t(area.width()));
    for (int row = area.top(); row <= area.bottom(); ++row) {
        std::fill(now.begin(), now.end(), 0x811C9DC5u);
        std::fill(any.begin(), any.end(), 0);
        const int yEnd = std::min(image.height(), (row + 1) * kCell);
        for (int y = row * kCell; y < yEnd; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int c = area.left(); c <= area.right(); ++c) {
                const int from = c * kCell;
                const int count = std::min(kCell, image.width() - from);
                quint32* lanes = now.data() + size_t(c - area.left()) * kLanes;
                // Premultiplied: a transparent pixel is all zero.
                quint32 bits = 0;
                for (int x = 0; x < count; x += kLanes) {
                    for (int j = 0; j < std::min(kLanes, count - x); ++j) {
                        const quint32 pixel = line[from + x + j];
                        bits |= pixel;
                        lanes[j] = (lanes[j] ^ pixel) * 0x01000193u;
                    }
                }
                any[size_t(c - area.left())] |= char(bits != 0);
            }
        }
        for (int c = area.left(); c <= area.right(); ++c) {
            const size_t cell = size_t(row) * size_t(columns) + size_t(c);
            const auto fresh = now.begin() + std::ptrdiff_t(size_t(c - area.left()) * kLanes);
            const auto stored = hashes.begin() + std::ptrdiff_t(cell * kLanes);
            filled[cell] = any[size_t(c - area.left())];
            changed[cell] = !known || !std::equal(fresh, fresh + kLanes, stored);
            std::copy(fresh, fresh + kLanes, stored);
        }
    }
}

// The cells (in cell units) that a rectangle of the layer touches.
QRect cellsOf(const QRect& rect, double ratio)
{
    const QRect pixels = QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
    return QRect(
        QPoint(pixels.left() / kCell, pixels.top() / kCell), QPoint(pixels.right() / kCell, pixels.bottom() / kCell));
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
    // Sizes may have changed with the content: then lay out again first.
    // A new figure that keeps every widget's size moves nothing, and laying
    // out the whole column for each one was most of a sampling tick's work.
    QList<QWidget*> widgets;
    QList<QSize> sizes;
    for (const WallpaperContentView::Item& item : items) {
        widgets << item.widget;
        sizes << (item.widget ? item.widget->sizeHint() : QSize());
    }
    QLayout* layout = m_content->layout();
    if (layout
        && (!m_built || widgets != m_laidOutWidgets || sizes != m_laidOutSizes
            || m_content->available() != m_laidOutRoom)) {
        layout->invalidate();
        layout->setGeometry(QRect(QPoint(0, 0), m_content->available()));
        m_laidOutWidgets = widgets;
        m_laidOutSizes = sizes;
        m_laidOutRoom = m_content->available();
    }
    const LayoutArrangement arrangement = m_content->arrangement();
    const bool moving = animate && m_built;
    // Whether any widget comes, goes or is to move: then the whole column is
    // drawn again, else only the widgets whose pictures changed.
    bool rearranged = !m_built || !m_leaving.empty() || m_timer.isActive();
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
            rearranged = true;
            continue;
        }
        rearranged
            = rearranged || it->item != items[i].widget || it->x.target() != target.x() || it->y.target() != target.y();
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
        rearranged = true;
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
    if (rearranged || !renderChangedSlots())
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

QSize WidgetColumnLayer::columnPixels() const
{
    QRectF reach;
    // Widgets as the content has them now (a placement may still name one
    // that a rebuild has just deleted), where they are and where they go.
    for (const auto& item : m_content->items()) {
        const auto it = m_placements.constFind(item.identifier);
        if (it == m_placements.constEnd() || !item.widget)
            continue;
        const QSizeF size = item.widget->size();
        reach |= QRectF(QPointF(it->x.value(), it->y.value()), size);
        reach |= QRectF(QPointF(it->x.target(), it->y.target()), size);
    }
    // What was drawn last, and the widgets leaving.
    for (const Placement& placement : m_placements) {
        for (const auto& [offset, image] : placement.last)
            reach |= QRectF(QPointF(placement.x.value(), placement.y.value()) + offset, image.deviceIndependentSize());
    }
    for (const Leaving& leaving : m_leaving) {
        for (const auto& [offset, image] : leaving.last)
            reach |= QRectF(leaving.at + offset, image.deviceIndependentSize());
    }
    if (reach.isEmpty())
        return QSize();
    // In steps of 256 pixels, and a picture that holds what is needed is
    // kept unless it is over twice as large: a widget that moves or grows
    // a little is drawn into the picture it was in, and only where it
    // changed.
    const double ratio = devicePixelRatioF();
    const auto stepped = [](double pixels, double most) {
        return int(std::min(std::ceil(pixels / kPictureStep) * kPictureStep, std::ceil(most)));
    };
    const QSize needed(
        stepped(reach.right() * ratio, width() * ratio), stepped(reach.bottom() * ratio, height() * ratio));
    const QSize kept = m_column.size();
    if (!m_column.isNull() && kept.width() >= needed.width() && kept.height() >= needed.height()
        && qint64(kept.width()) * kept.height() <= 2 * qint64(needed.width()) * needed.height())
        return kept;
    return needed;
}

void WidgetColumnLayer::renderColumn()
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = columnPixels();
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
    if (resized) {
        m_cellHashes.clear();
        m_occupied = QRegion();
    }
    rescan(QRegion());
    if (resized)
        update();
}

bool WidgetColumnLayer::renderChangedSlots()
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = columnPixels();
    if (m_column.isNull() || m_column.size() != pixels || m_column.devicePixelRatio() != ratio)
        return false;
    // Where the changed widgets stood and stand now.
    QRegion dirty;
    for (const auto& item : m_content->items()) {
        const auto it = m_placements.find(item.identifier);
        if (it == m_placements.end())
            return false;
        const QList<WidgetSlot*> slotList = WallpaperContentView::slotsOf(item.widget);
        if (it->last.size() != size_t(slotList.size()))
            return false;
        const QPointF origin(it->x.value(), it->y.value());
        for (qsizetype i = 0; i < slotList.size(); ++i) {
            WidgetSlot* slot = slotList[i];
            const QPoint offset = slot == item.widget ? QPoint() : slot->mapTo(item.widget, QPoint());
            auto& [lastOffset, lastImage] = it->last[size_t(i)];
            if (slot->isImageCurrent() && lastOffset == offset)
                continue;
            dirty += QRectF(origin + lastOffset, lastImage.deviceIndependentSize()).toAlignedRect();
            lastImage = slot->image(ratio);
            lastOffset = offset;
            dirty += QRectF(origin + offset, lastImage.deviceIndependentSize()).toAlignedRect();
        }
    }
    ++m_renderCount;
    dirty &= rect();
    if (dirty.isEmpty())
        return true;
    // Cleared and drawn again within the changed places only; a neighbour
    // reaching into them is drawn there again from its cached picture.
    QPainter painter(&m_column);
    painter.setClipRegion(dirty);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const auto& item : m_content->items()) {
        const auto it = m_placements.constFind(item.identifier);
        painter.setOpacity(std::clamp(it->opacity.value(), 0.0, 1.0));
        const QPointF origin(it->x.value(), it->y.value());
        for (const auto& [offset, image] : it->last) {
            if (dirty.intersects(QRectF(origin + offset, image.deviceIndependentSize()).toAlignedRect()))
                painter.drawImage(origin + offset, image);
        }
    }
    painter.end();
    rescan(dirty);
    return true;
}

void WidgetColumnLayer::rescan(const QRegion& region)
{
    const double ratio = m_column.devicePixelRatio();
    const int columns = (m_column.width() + kCell - 1) / kCell;
    const int rows = (m_column.height() + kCell - 1) / kCell;
    const QRegion area = region.isEmpty() ? QRegion(rect()) : region;
    std::vector<char> filled;
    std::vector<char> changed;
    QRegion occupied = m_occupied;
    QRegion repaint;
    for (const QRect& part : area) {
        const QRect cellRect = cellsOf(part, ratio) & QRect(0, 0, columns, rows);
        scanCells(m_column, cellRect, m_cellHashes, filled, changed);
        // Within the scanned cells, what holds anything now replaces what
        // held anything before.
        const QRectF pixels(
            cellRect.x() * kCell, cellRect.y() * kCell, cellRect.width() * kCell, cellRect.height() * kCell);
        occupied -= QRectF(pixels.topLeft() / ratio, pixels.size() / ratio).toAlignedRect();
        occupied += regionOf(filled, columns, ratio);
        repaint += regionOf(changed, columns, ratio);
    }
    m_occupied = occupied;
    if (!repaint.isEmpty())
        update(repaint);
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
