#include "Features/Pet/PetContourLayer.h"

#include "Features/Pet/PetCoverage.h"

#include <QPainterPath>
#include <algorithm>
#include <bit>
#include <cmath>

namespace {

int level(float coverage)
{
    return int(coverage * 255 + 0.5F);
}

// Premultiplied channels laid over `below` at `cover` (0 to 255) of a pixel:
// what copy composition does to a partly covered pixel.
QRgb over(QRgb below, QRgb colour, int cover)
{
    const uint rest = uint(255 - cover);
    const uint part = uint(cover);
    QRgb result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint a = (colour >> shift) & 0xff;
        const uint b = (below >> shift) & 0xff;
        result |= ((a * part + b * rest + 127) / 255) << shift;
    }
    return result;
}

} // namespace

PetContourLayer::PetContourLayer(QImage& image, const QTransform& toPixels)
    : m_image(image)
    , m_toPixels(toPixels)
{
}

QPointF PetContourLayer::inPixels(QPointF step) const
{
    // A move: the mapping's linear part only.
    const QTransform& t = m_toPixels;
    return QPointF(t.m11() * step.x() + t.m21() * step.y(), t.m12() * step.x() + t.m22() * step.y());
}

void PetContourLayer::contour(
    const QPainterPath& group, double halo, double line, const QColor& haloColor, const QColor& lineColor)
{
    PetCoverage coverage(group, m_toPixels, m_image.width(), m_image.height());
    // Layer 0 the group itself, 1 to 4 the group moved by the halo's width
    // each way, 5 to 8 moved by the halo's and the line's.
    coverage.reset(9);
    coverage.lay(QPointF(0, 0), 0);
    int layer = 1;
    for (double distance : {halo, halo + line}) {
        for (QPointF step : {QPointF(distance, 0), QPointF(-distance, 0), QPointF(0, distance), QPointF(0, -distance)})
            coverage.lay(inPixels(step), layer++);
    }
    const Steps steps {{{qPremultiply(haloColor.rgba()), 0}, {qPremultiply(lineColor.rgba()), 0}, {0, 0}}, 3};
    sweep(coverage, steps, [&coverage](const float* areas, Steps& into) {
        float cover[9];
        for (int k = 0; k < 9; ++k)
            cover[k] = coverage.coverage(areas[k]);
        const float inner = cover[0] * cover[1] * cover[2] * cover[3] * cover[4];
        // The halo over the whole group, the line where the group shrunk by
        // the halo still covers, clear where it shrunk by the line too.
        into.step[0].level = level(cover[0]);
        into.step[1].level = level(inner);
        into.step[2].level = level(inner * cover[5] * cover[6] * cover[7] * cover[8]);
    });
}

void PetContourLayer::clear(const QPainterPath& shape)
{
    PetCoverage coverage(shape, m_toPixels, m_image.width(), m_image.height());
    coverage.reset(1);
    coverage.lay(QPointF(0, 0), 0);
    sweep(coverage, Steps {{{0, 0}}, 1},
        [&coverage](const float* areas, Steps& into) { into.step[0].level = level(coverage.coverage(areas[0])); });
}

template <typename Levels> void PetContourLayer::sweep(PetCoverage& coverage, Steps steps, const Levels& levels)
{
    // Along each row the running areas change only at marked pixels; in
    // between, every pixel is painted as the last marked one was: at full or
    // no coverage with one colour for the whole run, else pixel by pixel.
    const int layers = coverage.layers();
    float areas[9] = {};
    for (int y = 0; y < coverage.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill_n(areas, layers, 0.0F);
        const uint64_t* marks = coverage.marks(y);
        int previous = -1;
        bool anything = false;
        bool solid = false;
        QRgb solidColour = 0;
        const auto paint = [&](QRgb below) {
            QRgb pixel = below;
            for (int k = 0; k < steps.count; ++k) {
                if (steps.step[k].level > 0)
                    pixel = over(pixel, steps.step[k].colour, steps.step[k].level);
            }
            return pixel;
        };
        const auto paintRun = [&](int from, int to) {
            if (!anything || from >= to)
                return;
            if (solid)
                std::fill(row + from, row + to, solidColour);
            else
                for (int x = from; x < to; ++x)
                    row[x] = paint(row[x]);
        };
        for (int word = 0; word < coverage.wordsPerRow(); ++word) {
            uint64_t bits = marks[word];
            while (bits) {
                const int x = word * 64 + std::countr_zero(bits);
                bits &= bits - 1;
                paintRun(previous + 1, x);
                float* cell = coverage.cell(x, y);
                for (int k = 0; k < layers; ++k) {
                    areas[k] += cell[k];
                    cell[k] = 0;
                }
                levels(areas, steps);
                anything = false;
                solid = true;
                for (int k = 0; k < steps.count; ++k) {
                    const int at = steps.step[k].level;
                    anything = anything || at > 0;
                    if (at == 255)
                        solidColour = steps.step[k].colour;
                    else if (at > 0)
                        solid = false;
                }
                // A run with no step at full coverage keeps what lies beneath.
                solid = solid
                    && std::any_of(steps.step, steps.step + steps.count, [](const Step& s) { return s.level == 255; });
                if (anything)
                    row[x] = paint(row[x]);
                previous = x;
            }
        }
        coverage.clearMarks(y);
    }
}
