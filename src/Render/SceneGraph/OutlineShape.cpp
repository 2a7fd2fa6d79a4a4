#include "Render/SceneGraph/OutlineShape.h"

#include "Render/ShapeLayer.h"
#include "Render/StrokeRaster.h"

#include <algorithm>
#include <cmath>

namespace {

// Bands a shape is cut into at most, and about the edges a band is meant
// to list: fewer make more quads, more weigh on every pixel of the band.
constexpr int mostBands = 256;
constexpr int edgesPerBand = 16;

QVector4D premultiplied(const QColor& color)
{
    if (!color.isValid())
        return {};
    const float alpha = float(color.alphaF());
    return {float(color.redF()) * alpha, float(color.greenF()) * alpha, float(color.blueF()) * alpha, alpha};
}

bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

bool OutlineShape::draws(const ShapeLayer& layer)
{
    if (layer.backgroundColor().isValid() && layer.backgroundColor().alpha() > 0)
        return false;
    const QColor stroke = layer.strokeColor();
    if (!stroke.isValid() || stroke.alpha() == 0 || layer.lineWidth() <= 0)
        return true;
    // The shader's pen is the distance to the centre line: round at every
    // end and corner, and never dashed.
    return layer.lineCap() == Qt::RoundCap && layer.lineJoin() == Qt::RoundJoin && layer.lineDashPattern().isEmpty();
}

std::shared_ptr<const OutlineShape> OutlineShape::make(
    const ShapeLayer& layer, const QPainterPath& path, double pixelsPerUnit)
{
    auto shape = std::make_shared<OutlineShape>();
    const QColor fill = layer.fillColor();
    const QColor stroke = layer.strokeColor();
    const bool fills = fill.isValid() && fill.alpha() > 0;
    const bool strokes = stroke.isValid() && stroke.alpha() > 0 && layer.lineWidth() > 0;
    if ((!fills && !strokes) || path.isEmpty() || !(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        return shape;
    shape->m_evenOdd = layer.fillRule() == Qt::OddEvenFill;
    shape->m_fill = fills ? premultiplied(fill) : QVector4D();
    shape->m_stroke = strokes ? premultiplied(stroke) : QVector4D();
    shape->m_halfWidth = strokes ? float(layer.lineWidth() * pixelsPerUnit / 2) : 0.0f;
    shape->m_pixelsPerUnit = pixelsPerUnit;
    // The buffers are kept: a morphing outline is made every frame.
    thread_local Flat flat;
    flatten(path, pixelsPerUnit, fills, flat);
    if (!flat.finite)
        return shape;
    if (!strokes) {
        // Without a pen the path's own edges only bound the fill.
        flat.closing.insert(flat.closing.end(), flat.own.begin(), flat.own.end());
        flat.own.clear();
    }
    if (!shape->divide(flat))
        return nullptr;
    return shape;
}

void OutlineShape::flatten(const QPainterPath& path, double pixelsPerUnit, bool closes, Flat& flat)
{
    // As finely as the processor's stroke flattens it on its pixels.
    thread_local StrokeRaster::Polylines lines;
    StrokeRaster::polylines(path, QTransform::fromScale(pixelsPerUnit, pixelsPerUnit), StrokeRaster::flatness, lines);
    flat.own.clear();
    flat.closing.clear();
    flat.finite = std::all_of(lines.points.begin(), lines.points.end(), isFinite);
    if (!flat.finite)
        return;
    for (size_t k = 0; k < lines.starts.size(); ++k) {
        const size_t first = lines.starts[k];
        const size_t end = lines.end(k);
        for (size_t i = first + 1; i < end; ++i) {
            const QPointF& a = lines.points[i - 1];
            const QPointF& b = lines.points[i];
            if (a != b)
                flat.own.emplace_back(a.x(), a.y(), b.x(), b.y());
        }
        // A fill closes every subpath; its stroke does not.
        const QPointF& from = lines.points[end - 1];
        const QPointF& to = lines.points[first];
        if (closes && end - first > 2 && from != to)
            flat.closing.emplace_back(from.x(), from.y(), to.x(), to.y());
    }
}

bool OutlineShape::divide(const Flat& flat)
{
    m_draws.clear();
    const size_t total = flat.own.size() + flat.closing.size();
    if (total == 0)
        return true;
    float top = INFINITY;
    float bottom = -INFINITY;
    float left = INFINITY;
    float right = -INFINITY;
    for (const auto* edges : {&flat.own, &flat.closing}) {
        for (const QVector4D& e : *edges) {
            top = std::min({top, e.y(), e.w()});
            bottom = std::max({bottom, e.y(), e.w()});
            left = std::min({left, e.x(), e.z()});
            right = std::max({right, e.x(), e.z()});
        }
    }
    // How far from an edge its pixels can take colour from it: the pen,
    // half a pixel of antialiasing, and the neighbouring pixel the picture
    // is filtered with.
    const float reach = m_halfWidth + 2.0f;
    top -= reach;
    bottom += reach;
    m_left = left - reach;
    m_right = right + reach;
    for (int count = std::clamp(int(total) / edgesPerBand, 1, mostBands); count <= mostBands; count *= 2) {
        // Each band lists the edges that pass within reach of it (the
        // fill's winding needs the ones that cross it, which do), the
        // path's own first.
        const float height = (bottom - top) / float(count);
        const auto forEachBand = [&](const QVector4D& e, const auto& each) {
            const float low = (std::min(e.y(), e.w()) - reach - top) / height;
            const float high = (std::max(e.y(), e.w()) + reach - top) / height;
            const int to = std::clamp(int(std::floor(high)), 0, count - 1);
            for (int b = std::clamp(int(std::floor(low)), 0, count - 1); b <= to; ++b)
                each(size_t(b));
        };
        std::vector<int> owns(size_t(count), 0);
        std::vector<int> listed(size_t(count), 0);
        for (const QVector4D& e : flat.own)
            forEachBand(e, [&](size_t b) {
                ++owns[b];
                ++listed[b];
            });
        for (const QVector4D& e : flat.closing)
            forEachBand(e, [&](size_t b) { ++listed[b]; });
        if (std::any_of(listed.begin(), listed.end(), [](int n) { return n > maxEdges; }))
            continue;
        // The bands laid out draw by draw, then each edge put in its
        // bands' next places.
        std::vector<int> drawOf(size_t(count), 0);
        std::vector<int> nextOwn(size_t(count), 0);
        std::vector<int> nextClosing(size_t(count), 0);
        int filled = 0; // of the last draw
        for (int b = 0; b < count; ++b) {
            const int n = listed[size_t(b)];
            if (n == 0)
                continue;
            if (m_draws.empty() || filled + n > maxEdges) {
                if (!m_draws.empty())
                    m_draws.back().edges.resize(size_t(filled));
                m_draws.emplace_back();
                filled = 0;
            }
            Band band;
            band.top = top + height * float(b);
            band.bottom = b + 1 == count ? bottom : band.top + height;
            band.first = filled;
            band.stroked = owns[size_t(b)];
            band.count = n;
            m_draws.back().bands.push_back(band);
            filled += n;
            drawOf[size_t(b)] = int(m_draws.size()) - 1;
            nextOwn[size_t(b)] = band.first;
            nextClosing[size_t(b)] = band.first + band.stroked;
        }
        if (!m_draws.empty())
            m_draws.back().edges.resize(size_t(filled));
        for (const QVector4D& e : flat.own)
            forEachBand(e, [&](size_t b) { m_draws[size_t(drawOf[b])].edges[size_t(nextOwn[b]++)] = e; });
        for (const QVector4D& e : flat.closing)
            forEachBand(e, [&](size_t b) { m_draws[size_t(drawOf[b])].edges[size_t(nextClosing[b]++)] = e; });
        return true;
    }
    return false;
}
