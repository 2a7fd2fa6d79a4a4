#include "Render/BakedRaster.h"

#include "Render/PixelOps.h"
#include "Render/RasterPool.h"
#include "Render/RectMath.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>

namespace {

// Backings dropped by one raster wait here for the next of the same size:
// the rasters of a screen come and go together when a scene is rebuilt.
RasterPool& backings()
{
    static RasterPool pool;
    return pool;
}

// A read-only window on part of an image, sharing its pixels (no copy);
// the image must outlive it and stay unmodified.
QImage view(const QImage& image, const QRect& rect)
{
    return QImage(image.constScanLine(rect.y()) + size_t(rect.x()) * 4, rect.width(), rect.height(),
        image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

quint8 classifyCell(const PixelOps::ImageRows<const quint32>& rows, const QRect& cell)
{
    // Bits joined over the cell, without a branch per pixel, so the loop
    // runs many pixels at a time: any paint sets a bit of the union, and
    // only opaque pixels keep the alpha byte of the intersection full.
    quint32 some = 0;
    quint32 every = 0xffffffffu;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        const quint32* row = rows[y];
        for (int x = cell.left(); x <= cell.right(); ++x) {
            some |= row[x];
            every &= row[x];
        }
    }
    return (every >> 24) == 255 ? 2 : (some != 0 ? 1 : 0);
}

} // namespace

quint64 BakedRaster::nextSerial()
{
    static std::atomic<quint64> serials {0};
    return ++serials;
}

std::shared_ptr<BakedRaster> BakedRaster::bake(const QRectF& contentRect, const QTransform& toSpace, const QRect& limit,
    const Paint& paint, const std::optional<QRect>& extent)
{
    auto raster = std::make_shared<BakedRaster>();
    raster->m_transform = toSpace;
    if (contentRect.isEmpty())
        return raster;
    // A pixel of margin keeps antialiased edges whole.
    const QRect whole = extent.value_or(toSpace.mapRect(contentRect).toAlignedRect().adjusted(-1, -1, 1, 1));
    const QRect footprint = whole & limit;
    raster->m_covered = footprint;
    raster->m_complete = footprint == whole;
    if (footprint.isEmpty())
        return raster;
    raster->m_backing = backings().take(footprint.size());
    PixelOps::fill(raster->m_backing, raster->m_backing.rect(), 0);
    {
        QPainter painter(&raster->m_backing);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setTransform(toSpace * QTransform::fromTranslate(-footprint.x(), -footprint.y()));
        paint(painter);
    }
    raster->setImage(raster->m_backing);
    raster->m_origin = footprint.topLeft();
    raster->classify();
    return raster;
}

bool BakedRaster::patch(
    const std::vector<QRect>& areas, const QTransform& toSpace, const QRect& whole, const Paint& paint)
{
    if (m_backing.isNull() || m_alphaOnly || m_columns.isNarrow() || !m_complete || toSpace != m_transform
        || !RectMath::holds(m_covered, whole))
        return false;
    std::vector<QRect> painted;
    qint64 changed = 0;
    for (const QRect& area : areas) {
        const QRect local = RectMath::intersected(area, m_covered).translated(-m_covered.topLeft());
        if (local.isEmpty())
            continue;
        painted.push_back(local);
        changed += qint64(local.width()) * local.height();
    }
    // Changed nearly all over, it is painted whole, not piece by piece.
    if (2 * changed > qint64(whole.width()) * whole.height())
        return false;
    // Each area painted on a window onto its own pixels: the rasteriser
    // sweeps every row of its device and a clip would not spare it the
    // water below a wave's crest. The areas lie in tiles of their own, so
    // no pixel is painted twice.
    for (const QRect& local : painted) {
        PixelOps::fill(m_backing, local, 0);
        QImage window(m_backing.scanLine(local.y()) + size_t(local.x()) * 4, local.width(), local.height(),
            m_backing.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&window);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setTransform(
            toSpace * QTransform::fromTranslate(-m_covered.x() - local.x(), -m_covered.y() - local.y()));
        paint(painter);
    }
    // New pixels: nothing measured of the old ones holds.
    m_serial = nextSerial();
    m_roughness.reset();
    m_cellStats.clear();
    m_cellSteps.clear();
    m_blocks.reset();
    m_faded = QImage();
    m_fadedAlpha = -1;
    m_rowsChecked = false;
    setImage(m_backing);
    m_origin = m_covered.topLeft();
    classify(&painted);
    return true;
}

void BakedRaster::setImage(const QImage& image)
{
    m_image = image;
    m_empty = image.isNull();
    m_alphaOnly = image.format() == QImage::Format_Alpha8;
}

BakedRaster::~BakedRaster()
{
    m_image = QImage();
    backings().give(std::move(m_backing));
}

void BakedRaster::classify(const std::vector<QRect>* within)
{
    // Content is framed generously (a glow's square, a star group's whole
    // sky); keep only the cells with paint, and know the opaque ones.
    const QImage full = m_image;
    const int columns = (full.width() + cellSide - 1) / cellSide;
    const int rows = (full.height() + cellSide - 1) / cellSide;
    const auto pixels = PixelOps::readableRows(full);
    const auto classifyAt = [&](int r, int c) {
        const QRect cell = QRect(c * cellSide, r * cellSide, cellSide, cellSide) & full.rect();
        m_backingCells[size_t(r) * size_t(columns) + size_t(c)] = classifyCell(pixels, cell);
    };
    // Painted again only within some areas (image pixels): only the cells
    // they touch can have changed.
    if (within && m_backingCells.size() == size_t(columns) * size_t(rows)) {
        for (const QRect& area : *within) {
            const QRect r = area & full.rect();
            for (int row = r.top() / cellSide; !r.isEmpty() && row <= r.bottom() / cellSide; ++row) {
                for (int column = r.left() / cellSide; column <= r.right() / cellSide; ++column)
                    classifyAt(row, column);
            }
        }
    } else {
        m_backingCells.assign(size_t(columns) * size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                classifyAt(r, c);
        }
    }
    const std::vector<quint8>& cells = m_backingCells;
    int c0 = columns, c1 = -1, r0 = rows, r1 = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (cells[size_t(r) * size_t(columns) + size_t(c)]) {
                c0 = std::min(c0, c), c1 = std::max(c1, c);
                r0 = std::min(r0, r), r1 = std::max(r1, r);
            }
        }
    }
    if (c1 < 0) {
        setImage(QImage());
        backings().give(std::move(m_backing));
        return;
    }
    const QRect used
        = QRect(c0 * cellSide, r0 * cellSide, (c1 - c0 + 1) * cellSide, (r1 - r0 + 1) * cellSide) & full.rect();
    setImage(view(m_backing, used));
    m_origin += used.topLeft();
    m_cellColumns = c1 - c0 + 1;
    m_rows = r1 - r0 + 1;
    m_cells.resize(size_t(m_cellColumns) * size_t(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cellColumns; ++c)
            m_cells[size_t(r) * size_t(m_cellColumns) + size_t(c)]
                = cells[size_t(r + r0) * size_t(columns) + size_t(c + c0)];
    }
    m_runs.clear();
    for (int r = 0; r < m_rows; ++r) {
        int c = 0;
        while (c < m_cellColumns) {
            const quint8 kind = m_cells[size_t(r) * size_t(m_cellColumns) + size_t(c)];
            int end = c + 1;
            while (end < m_cellColumns && m_cells[size_t(r) * size_t(m_cellColumns) + size_t(end)] == kind)
                ++end;
            if (kind) {
                const QRect rect = QRect(c * cellSide, r * cellSide, (end - c) * cellSide, cellSide) & m_image.rect();
                // Rows of the same runs as the row above extend it.
                bool joined = false;
                for (Run& run : m_runs) {
                    if (run.opaque == (kind == 2) && run.rect.left() == rect.left() && run.rect.right() == rect.right()
                        && run.rect.bottom() + 1 == rect.top()) {
                        run.rect.setBottom(rect.bottom());
                        joined = true;
                        break;
                    }
                }
                if (!joined)
                    m_runs.push_back({rect, kind == 2});
            }
            c = end;
        }
    }
}

bool BakedRaster::opaqueOver(const QRect& rect, const QPoint& offset) const
{
    if (m_image.isNull() || rect.isEmpty())
        return false;
    const QRect local = rect.translated(-(m_origin + offset));
    if (!RectMath::holds(QRect(QPoint(), size()), local))
        return false;
    const bool alphaOnly = isAlphaOnly();
    for (int r = local.top() / cellSide; r <= local.bottom() / cellSide; ++r) {
        for (int c = local.left() / cellSide; c <= local.right() / cellSide; ++c) {
            const quint8 kind = m_cells[size_t(r) * size_t(m_cellColumns) + size_t(c)];
            if (kind == 2)
                continue;
            if (kind == 0)
                return false;
            // A cell opaque only in part (the edge of a fill): its pixels
            // under the rectangle decide.
            const QRect part = RectMath::intersected(local, QRect(c * cellSide, r * cellSide, cellSide, cellSide));
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const uchar* line = m_image.constScanLine(y);
                for (int x = part.left(); x <= part.right(); ++x) {
                    const int at = m_columns.isNarrow() ? m_columns.storedColumn(x) : x;
                    const int alpha = alphaOnly ? line[at] : qAlpha(reinterpret_cast<const QRgb*>(line)[at]);
                    if (alpha != 255)
                        return false;
                }
            }
        }
    }
    return true;
}

void BakedRaster::keepAlphaOnly()
{
    if (m_image.isNull() || isAlphaOnly())
        return;
    if (!m_roughness)
        measure();
    setImage(m_image.convertToFormat(QImage::Format_Alpha8));
    // The colour backing is not pooled: it is the memory being let go.
    m_backing = QImage();
}

void BakedRaster::keepUniformRows()
{
    // Only a few edge columns may differ from the middle (a fill's
    // antialiased sides); narrower rasters are not worth it.
    constexpr int edge = 4;
    // Asked each frame the raster is cut: its rows are looked at once.
    if (m_rowsChecked || m_image.isNull() || isAlphaOnly() || m_image.width() < 8 * edge)
        return;
    m_rowsChecked = true;
    const int w = m_image.width();
    const int middle = w / 2;
    int left = 0, right = 0;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(m_image.constScanLine(y));
        const quint32 colour = row[middle];
        int from = middle;
        while (from > 0 && row[from - 1] == colour)
            --from;
        int to = middle + 1;
        while (to < w && row[to] == colour)
            ++to;
        left = std::max(left, from);
        right = std::max(right, w - to);
        if (left > edge || right > edge)
            return;
    }
    if (!m_roughness)
        measure();
    QImage narrow(left + 1 + right, m_image.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(m_image.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(narrow.scanLine(y));
        std::copy_n(row, left + 1, out);
        std::copy_n(row + w - right, right, out + left + 1);
    }
    m_columns = PixelOps::UniformRows {left, right, w};
    setImage(narrow);
    // The whole backing is not pooled: it is the memory being let go.
    m_backing = QImage();
}

void BakedRaster::keepFaded(int alpha)
{
    if (alpha == m_fadedAlpha || m_image.isNull() || isAlphaOnly() || m_columns.isNarrow())
        return;
    m_faded = PixelOps::faded(m_image, alpha);
    m_fadedAlpha = alpha;
}

const Resampler::Blocks* BakedRaster::paintedBlocks() const
{
    if (m_image.isNull() || isAlphaOnly() || m_columns.isNarrow())
        return nullptr;
    if (!m_blocks)
        m_blocks = Resampler::paintedBlocks(m_image);
    return &*m_blocks;
}

void BakedRaster::keepWhole()
{
    if (!isAlphaOnly() && !m_columns.isNarrow())
        return;
    setImage(colourImage());
    m_columns = {};
}

QImage BakedRaster::colourImage() const
{
    QPoint corner;
    return colourImage(QRect(QPoint(), size()), corner);
}

QImage BakedRaster::widened(const QRect& needed, QPoint& corner) const
{
    const QRect part = needed & QRect(QPoint(), size());
    if (part.isEmpty())
        return QImage();
    corner = part.topLeft();
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < part.height(); ++y) {
        const uchar* line = m_image.constScanLine(part.top() + y);
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const int at = m_columns.isNarrow() ? m_columns.storedColumn(part.left() + x) : part.left() + x;
            row[x] = isAlphaOnly() ? quint32(line[at]) << 24 : reinterpret_cast<const quint32*>(line)[at];
        }
    }
    return out;
}

namespace {
// Below this many pixels a raster is not measured: it is taken as sharp and
// bright, which costs a small piece nothing but a redraw when it changes.
constexpr qint64 measuredPixels = 64 * 64;
} // namespace

void BakedRaster::measure() const
{
    const PixelOps::Roughness rough {255, 255, 255, 255, 0xffff, 0xffff};
    m_cellStats.assign(size_t(m_cellColumns) * size_t(m_rows), rough);
    m_cellSteps.assign(m_cellStats.size(), StepBoxes {{0, 0, cellSide, cellSide}, {0, 0, cellSide, cellSide}});
    if (m_image.isNull() || qint64(m_image.width()) * m_image.height() < measuredPixels) {
        m_roughness = rough;
        return;
    }
    const std::vector<PixelOps::Roughness> cells = PixelOps::measureCells(m_image, cellSide);
    PixelOps::Roughness whole;
    // The squares a cell's bits name, as a box.
    const auto boxOf = [](unsigned bits, quint8* box) {
        constexpr int square = cellSide / 4;
        if (!bits)
            return; // never read
        const unsigned columns = (bits | bits >> 4 | bits >> 8 | bits >> 12) & 0xfu;
        const unsigned rows = unsigned((bits & 0xfu) != 0) | unsigned((bits & 0xf0u) != 0) << 1
            | unsigned((bits & 0xf00u) != 0) << 2 | unsigned((bits & 0xf000u) != 0) << 3;
        box[0] = quint8(std::countr_zero(columns) * square);
        box[1] = quint8(std::countr_zero(rows) * square);
        box[2] = quint8((32 - std::countl_zero(columns)) * square);
        box[3] = quint8((32 - std::countl_zero(rows)) * square);
    };
    for (size_t i = 0; i < cells.size() && i < m_cellStats.size(); ++i) {
        m_cellStats[i] = cells[i];
        boxOf(cells[i].stepsX, m_cellSteps[i].x);
        boxOf(cells[i].stepsY, m_cellSteps[i].y);
        whole.maxValue = std::max(whole.maxValue, cells[i].maxValue);
        whole.curvature = std::max(whole.curvature, cells[i].curvature);
        whole.slopeX = std::max(whole.slopeX, cells[i].slopeX);
        whole.slopeY = std::max(whole.slopeY, cells[i].slopeY);
    }
    m_roughness = whole;
}

const PixelOps::Roughness& BakedRaster::roughness() const
{
    if (!m_roughness)
        measure();
    return *m_roughness;
}

BakedRaster::Stats BakedRaster::statsOver(const QRect& rect, const QPoint& offset) const
{
    if (m_image.isNull())
        return {};
    if (!m_roughness)
        measure();
    const QPoint at = m_origin + offset;
    const QRect local = RectMath::intersected(rect.translated(-at), QRect(QPoint(), size()));
    if (local.isEmpty())
        return {};
    // Boxes as edges (image pixels, right and bottom exclusive): this runs
    // for every tile of every moving piece.
    int xl = INT_MAX, xt = INT_MAX, xr = INT_MIN, xb = INT_MIN;
    int yl = INT_MAX, yt = INT_MAX, yr = INT_MIN, yb = INT_MIN;
    Stats stats;
    for (int r = local.top() / cellSide; r <= local.bottom() / cellSide; ++r) {
        for (int c = local.left() / cellSide; c <= local.right() / cellSide; ++c) {
            const size_t i = size_t(r) * size_t(m_cellColumns) + size_t(c);
            const PixelOps::Roughness& cell = m_cellStats[i];
            stats.maxValue = std::max(stats.maxValue, cell.maxValue);
            stats.slopeX = std::max(stats.slopeX, cell.slopeX);
            stats.slopeY = std::max(stats.slopeY, cell.slopeY);
            const StepBoxes& steps = m_cellSteps[i];
            const int x = c * cellSide;
            const int y = r * cellSide;
            if (cell.stepsX) {
                xl = std::min(xl, x + steps.x[0]);
                xt = std::min(xt, y + steps.x[1]);
                xr = std::max(xr, x + steps.x[2]);
                xb = std::max(xb, y + steps.x[3]);
            }
            if (cell.stepsY) {
                yl = std::min(yl, x + steps.y[0]);
                yt = std::min(yt, y + steps.y[1]);
                yr = std::max(yr, x + steps.y[2]);
                yb = std::max(yb, y + steps.y[3]);
            }
        }
    }
    const auto box = [&](int l, int t, int r, int b) {
        return r <= l || b <= t ? QRect() : QRect(l + at.x(), t + at.y(), r - l, b - t);
    };
    // Within the cells rect reaches: a box may stand out of rect by part of
    // a cell, which only ever draws a little more.
    stats.stepsX = box(xl, xt, xr, xb);
    stats.stepsY = box(yl, yt, yr, yb);
    return stats;
}

int BakedRaster::maxValueOver(const QRect& rect, const QPoint& offset) const
{
    if (m_image.isNull())
        return 0;
    if (!m_roughness)
        measure();
    const QRect local = RectMath::intersected(rect.translated(-(m_origin + offset)), QRect(QPoint(), size()));
    if (local.isEmpty())
        return 0;
    int value = 0;
    for (int r = local.top() / cellSide; r <= local.bottom() / cellSide; ++r) {
        for (int c = local.left() / cellSide; c <= local.right() / cellSide; ++c)
            value = std::max(value, m_cellStats[size_t(r) * size_t(m_cellColumns) + size_t(c)].maxValue);
    }
    return value;
}
