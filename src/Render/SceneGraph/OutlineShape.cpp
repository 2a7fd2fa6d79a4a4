#include "Render/SceneGraph/OutlineShape.h"

#include "Render/ShapeLayer.h"
#include "Render/StrokeRaster.h"

#include <algorithm>
#include <cmath>

namespace {

// Bands a shape is cut into at most, and about the edges a band is meant
// to list: fewer make more quads, more weigh on every pixel of the band.
constexpr int mostBands = 256;
constexpr int edgesPerBand = 8;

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
    Flat flat = flatten(path, pixelsPerUnit, fills);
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

OutlineShape::Flat OutlineShape::flatten(const QPainterPath& path, double pixelsPerUnit, bool closes)
{
    // As finely as the processor's stroke flattens it on its pixels.
    Flat flat;
    const auto lines = StrokeRaster::polylines(
        path, QTransform::fromScale(pixelsPerUnit, pixelsPerUnit), StrokeRaster::flatness);
    for (const auto& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            if (!isFinite(line[i])) {
                flat.finite = false;
                return flat;
            }
            if (i > 0 && line[i] != line[i - 1])
                flat.own.emplace_back(line[i - 1].x(), line[i - 1].y(), line[i].x(), line[i].y());
        }
        // A fill closes every subpath; its stroke does not.
        if (closes && line.size() > 2 && line.back() != line.front())
            flat.closing.emplace_back(line.back().x(), line.back().y(), line.front().x(), line.front().y());
    }
    return flat;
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
        // Each band's edges: those that pass within reach of it (the fill's
        // winding needs the ones that cross it, which do), the path's own
        // first.
        const float height = (bottom - top) / float(count);
        std::vector<std::vector<QVector4D>> own(static_cast<size_t>(count));
        std::vector<std::vector<QVector4D>> closing(static_cast<size_t>(count));
        const auto sort = [&](const std::vector<QVector4D>& edges, std::vector<std::vector<QVector4D>>& into) {
            for (const QVector4D& e : edges) {
                const float low = (std::min(e.y(), e.w()) - reach - top) / height;
                const float high = (std::max(e.y(), e.w()) + reach - top) / height;
                const int from = std::clamp(int(std::floor(low)), 0, count - 1);
                const int to = std::clamp(int(std::floor(high)), 0, count - 1);
                for (int b = from; b <= to; ++b)
                    into[size_t(b)].push_back(e);
            }
        };
        sort(flat.own, own);
        sort(flat.closing, closing);
        bool fits = true;
        for (int b = 0; b < count && fits; ++b)
            fits = own[size_t(b)].size() + closing[size_t(b)].size() <= size_t(maxEdges);
        if (!fits)
            continue;
        for (int b = 0; b < count; ++b) {
            const size_t listed = own[size_t(b)].size() + closing[size_t(b)].size();
            if (listed == 0)
                continue;
            if (m_draws.empty() || m_draws.back().edges.size() + listed > size_t(maxEdges))
                m_draws.emplace_back();
            Draw& draw = m_draws.back();
            Band band;
            band.top = top + height * float(b);
            band.bottom = b + 1 == count ? bottom : band.top + height;
            band.first = int(draw.edges.size());
            band.stroked = int(own[size_t(b)].size());
            band.count = int(listed);
            draw.edges.insert(draw.edges.end(), own[size_t(b)].begin(), own[size_t(b)].end());
            draw.edges.insert(draw.edges.end(), closing[size_t(b)].begin(), closing[size_t(b)].end());
            draw.bands.push_back(band);
        }
        return true;
    }
    return false;
}
