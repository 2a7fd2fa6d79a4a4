// The compositor's own pixel loops against the raster engine doing the
// same blend: wherever the source sits (inside, across an edge, outside),
// at any opacity, and with widths that leave a tail after the vector loop.
#include "Render/PixelOps.h"

#include "support/ImageDifference.h"

#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Premultiplied noise with every alpha from clear to opaque, and runs of
// fully transparent pixels (the loops skip those).
QImage noise(const QSize& size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int a = (x / 5 + y) % 7 == 0 ? 0 : int(rng.bounded(256));
            row[x] = qPremultiply(
                qRgba(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)), (x + y) % 3 ? a : 255));
        }
    }
    return image;
}

struct Placement {
    const char* name;
    QPoint at; // where the source's top-left pixel lands in the destination
    QRect rect; // the destination pixels the call may write
};

const Placement placements[] = {
    {"inside", QPoint(7, 5), QRect(0, 0, 40, 30)},
    {"across the top-left edge", QPoint(-6, -4), QRect(0, 0, 40, 30)},
    {"across the bottom-right edge", QPoint(29, 22), QRect(0, 0, 40, 30)},
    {"limited by a rect", QPoint(3, 2), QRect(9, 4, 13, 11)},
    {"outside", QPoint(45, 2), QRect(0, 0, 40, 30)},
};

// The destination as the raster engine leaves it after drawing src at at,
// clipped to rect, with mode and opacity.
QImage painted(const QImage& dst, const Placement& p, const QImage& src, QPainter::CompositionMode mode, double opacity)
{
    QImage out = dst.copy();
    QPainter painter(&out);
    painter.setClipRect(p.rect);
    painter.setCompositionMode(mode);
    painter.setOpacity(opacity);
    painter.drawImage(p.at, src);
    return out;
}

TEST(PixelOps, WholePixelBlendsMatchTheRasterEngine)
{
    const QImage dst = noise(QSize(40, 30), 1);
    const QImage src = noise(QSize(19, 13), 2);
    for (const Placement& p : placements) {
        for (const double opacity : {1.0, 0.5, 0.2}) {
            SCOPED_TRACE(testing::Message() << p.name << ", opacity " << opacity);
            QImage ours = dst.copy();
            PixelOps::blend(ours, p.rect, src, p.at, int(std::lround(opacity * 256)));
            const QImage theirs = painted(dst, p, src, QPainter::CompositionMode_SourceOver, opacity);
            EXPECT_LE(maxChannelDifference(ours, theirs), 1);
        }
        SCOPED_TRACE(p.name);
        QImage ours = dst.copy();
        PixelOps::copy(ours, p.rect, src, p.at);
        EXPECT_EQ(ours, painted(dst, p, src, QPainter::CompositionMode_Source, 1.0));
    }
}

// A tiling faded once and blended at full opacity (the film grain) must
// give the very pixels blending it at its opacity gives, in the vector
// loop and in the tail of a row alike (19 pixels wide: 16 and 3).
TEST(PixelOps, AFadedCopyBlendsAsTheSourceAtItsOpacity)
{
    const QImage dst = noise(QSize(40, 30), 3);
    const QImage src = noise(QSize(19, 13), 4);
    for (const int alpha : {1, 12, 128, 255, 256}) {
        SCOPED_TRACE(alpha);
        const Placement& p = placements[0];
        QImage once = dst.copy();
        PixelOps::blend(once, p.rect, PixelOps::faded(src, alpha), p.at, 256);
        QImage each = dst.copy();
        PixelOps::blend(each, p.rect, src, p.at, alpha);
        EXPECT_EQ(once, each);
    }
}

// A pixel comes out the same whatever the width of the box it is drawn
// in: the boxes redrawn change from frame to frame, and a pixel drawn once
// in the last few of a row and once amid eight others must not flicker by
// a level. Nothing beside the box is touched.
TEST(PixelOps, APixelBlendsAlikeInAnyWidthOfBox)
{
    const QImage dst = noise(QSize(40, 12), 7);
    const QImage src = noise(QSize(30, 10), 8);
    const struct {
        const char* name;
        std::function<void(QImage&, const QRect&, int alpha)> draw;
    } ops[] = {
        {"whole-pixel blend",
            [&](QImage& out, const QRect& r, int alpha) { PixelOps::blend(out, r, src, QPoint(3, 1), alpha); }},
        {"fractional blend",
            [&](QImage& out, const QRect& r, int alpha) {
                PixelOps::blendShifted(out, r, src, QPointF(2.3, 0.6), alpha);
            }},
    };
    for (const auto& op : ops) {
        for (const int alpha : {256, 200, 77}) {
            QImage wide = dst.copy();
            op.draw(wide, QRect(0, 0, 40, 12), alpha);
            for (int width = 1; width <= 17; ++width) {
                SCOPED_TRACE(testing::Message() << op.name << ", alpha " << alpha << ", " << width << " wide");
                const QRect box(5, 2, width, 7);
                QImage narrow = dst.copy();
                op.draw(narrow, box, alpha);
                QImage expected = dst.copy();
                PixelOps::copy(expected, box, wide, QPoint());
                EXPECT_EQ(maxChannelDifference(narrow, expected), 0);
            }
        }
    }
}

// A source moved by a fraction of a pixel reads transparent pixels beyond
// its edges, so padding it with a transparent border changes nothing.
TEST(PixelOps, FractionalMovesReadTransparencyBeyondTheSource)
{
    const QImage dst = noise(QSize(40, 30), 5);
    const QImage src = noise(QSize(19, 13), 6);
    QImage padded(src.size() + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        QPainter painter(&padded);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(3, 3, src);
    }
    for (const Placement& p : placements) {
        for (const QPointF fraction : {QPointF(0.25, 0.5), QPointF(0.75, 0.125)}) {
            SCOPED_TRACE(testing::Message() << p.name << ", + " << fraction.x() << ", " << fraction.y());
            const QPointF at = QPointF(p.at) + fraction;
            QImage ours = dst.copy();
            PixelOps::blendShifted(ours, p.rect, src, at, 256);
            QImage viaPadding = dst.copy();
            PixelOps::blendShifted(viaPadding, p.rect, padded, at - QPointF(3, 3), 256);
            EXPECT_EQ(ours, viaPadding);
        }
    }
}

// The vector loops take eight or four pixels a step and the rest one by
// one: a row drawn whole must come out as the same row drawn in strips
// three pixels wide.
TEST(PixelOps, FractionalMovesDoNotDependOnHowARowIsCut)
{
    const QImage dst = noise(QSize(40, 30), 7);
    const QImage src = noise(QSize(33, 21), 8);
    for (const int alpha : {256, 170}) {
        SCOPED_TRACE(alpha);
        const QPointF at(2.3, 3.6);
        QImage whole = dst.copy();
        PixelOps::blendShifted(whole, dst.rect(), src, at, alpha);
        QImage strips = dst.copy();
        for (int x = 0; x < dst.width(); x += 3)
            PixelOps::blendShifted(strips, QRect(x, 0, 3, dst.height()), src, at, alpha);
        EXPECT_LE(maxChannelDifference(whole, strips), alpha == 256 ? 0 : 1);
    }
}

// An opaque square moved by a quarter and a half pixel covers its edge
// pixels by those fractions.
TEST(PixelOps, AFractionalMoveCoversEdgePixelsByTheFraction)
{
    QImage src(10, 10, QImage::Format_ARGB32_Premultiplied);
    src.fill(qRgb(200, 100, 40));
    QImage dst(20, 16, QImage::Format_ARGB32_Premultiplied);
    dst.fill(Qt::transparent);
    PixelOps::blendShifted(dst, dst.rect(), src, QPointF(5.25, 3.5), 256);
    const struct {
        QPoint pixel;
        double coverage;
    } cases[] = {
        {{4, 8}, 0.0},
        {{5, 8}, 0.75},
        {{9, 8}, 1.0},
        {{15, 8}, 0.25},
        {{16, 8}, 0.0},
        {{9, 3}, 0.5},
        {{9, 13}, 0.5},
        {{5, 3}, 0.375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << ", " << c.pixel.y());
        const QRgb p = dst.pixel(c.pixel);
        // Premultiplied, as stored.
        EXPECT_NEAR(qAlpha(p), 255 * c.coverage, 1.0);
        EXPECT_NEAR(qRed(p), 200 * c.coverage, 1.0);
    }
}

// Half a pixel across and all but a 256th down: rounded one by one, three
// of the four weights added up to 257, and the fourth wrapped to a huge
// value that turned a flat colour into garbage.
TEST(PixelOps, AFlatColourStaysFlatAtEveryFraction)
{
    QImage src(12, 12, QImage::Format_ARGB32_Premultiplied);
    src.fill(qRgb(200, 100, 40));
    for (const QPointF& at : {QPointF(3.5, 3 + 255.0 / 256), QPointF(3 + 255.0 / 256, 3.5), QPointF(3.5, 3.5)}) {
        SCOPED_TRACE(testing::Message() << at.x() << ", " << at.y());
        QImage dst(20, 20, QImage::Format_ARGB32_Premultiplied);
        dst.fill(Qt::transparent);
        PixelOps::blendShifted(dst, dst.rect(), src, at, 256);
        for (int y = 6; y < 14; ++y) {
            for (int x = 6; x < 14; ++x)
                ASSERT_EQ(dst.pixel(x, y), qRgb(200, 100, 40)) << x << ", " << y;
        }
    }
}

TEST(PixelOps, KeepingWithinAMaskClearsWhatItDoesNotCover)
{
    const QImage dst = noise(QSize(40, 30), 3);
    const QImage mask = noise(QSize(23, 17), 4);
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        QImage ours = dst.copy();
        PixelOps::keepWithin(ours, p.rect, mask, p.at);
        // Destination-in with the mask where it lies; the engine leaves
        // pixels beyond the mask alone, which keepWithin clears.
        QImage theirs = painted(dst, p, mask, QPainter::CompositionMode_DestinationIn, 1.0);
        const QRect covered = QRect(p.at, mask.size());
        for (int y = p.rect.top(); y <= p.rect.bottom(); ++y) {
            for (int x = p.rect.left(); x <= p.rect.right(); ++x) {
                if (!covered.contains(x, y))
                    theirs.setPixel(x, y, 0);
            }
        }
        EXPECT_LE(maxChannelDifference(ours, theirs), 1);
    }
}

// A mask with wide clear and opaque stretches (the loops skip or pass those
// straight through) and an antialiased edge between them.
QImage disc(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(QPointF(2.5, 1.7), QSizeF(size) * 0.8));
    return image;
}

// Rows of one colour each (alpha too varies), but for noise in the first
// `left` and last `right` columns; with the narrow form its cut reads.
struct UniformFill {
    QImage whole;
    QImage narrow;
    PixelOps::UniformRows columns;
};

UniformFill uniformRows(const QSize& size, int left, int right, quint32 seed)
{
    UniformFill fill {noise(size, seed), QImage(left + 1 + right, size.height(), QImage::Format_ARGB32_Premultiplied),
        {left, right, size.width()}};
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(fill.whole.scanLine(y));
        std::fill(row + left, row + size.width() - right, row[size.width() / 2]);
        auto* narrow = reinterpret_cast<QRgb*>(fill.narrow.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            narrow[fill.columns.storedColumn(x)] = row[x];
    }
    return fill;
}

// Cutting a fill by a mask row by row gives the very pixels of the long
// way round: each resampled into a cleared picture, one kept within the
// other, the result blended.
TEST(PixelOps, CuttingAFillByAMaskMatchesCompositingThePictures)
{
    const QImage dst = noise(QSize(61, 37), 11);
    const QImage noisyFill = noise(QSize(45, 29), 12);
    // Kept narrow, a fill of uniform rows must cut as its whole image does.
    const UniformFill rowsFill = uniformRows(QSize(45, 29), 2, 3, 14);
    const struct {
        const char* name;
        QImage mask;
        QPoint dstAt;
        QSize size;
        QPointF fillAt;
        QRect fillArea;
        QPointF maskAt;
        QRect maskArea;
        int alpha;
        bool shows = true;
    } cases[] = {
        {"shared fraction", disc(QSize(47, 31)), QPoint(3, 2), QSize(53, 33), QPointF(2.3, 1.6), QRect(0, 0, 53, 33),
            QPointF(1.3, 0.6), QRect(0, 0, 53, 33), 256},
        {"whole pixels", disc(QSize(47, 31)), QPoint(0, 0), QSize(61, 37), QPointF(4, 3), QRect(0, 0, 61, 37),
            QPointF(2, 1), QRect(0, 0, 61, 37), 256},
        {"faded, noisy mask", noise(QSize(40, 26), 13), QPoint(5, 4), QSize(50, 30), QPointF(-3.7, 2.2),
            QRect(0, 0, 50, 30), QPointF(6.5, -1.25), QRect(0, 0, 50, 30), 170},
        {"areas cut short", disc(QSize(47, 31)), QPoint(1, 1), QSize(57, 34), QPointF(0.5, 0.5), QRect(3, 2, 29, 21),
            QPointF(0.75, 0.1), QRect(7, 0, 40, 30), 256},
        {"frame beyond the destination", disc(QSize(47, 31)), QPoint(-9, 20), QSize(60, 30), QPointF(5.1, -4.4),
            QRect(0, 0, 60, 30), QPointF(5.1, -4.4), QRect(0, 0, 60, 30), 200},
        {"near the fill's left side only", disc(QSize(47, 31)), QPoint(3, 2), QSize(53, 33), QPointF(2.3, 1.6),
            QRect(0, 0, 53, 33), QPointF(-1.7, 0.6), QRect(0, 0, 6, 33), 256},
        {"near the fill's right side only", disc(QSize(47, 31)), QPoint(3, 2), QSize(53, 33), QPointF(2.3, 1.6),
            QRect(0, 0, 53, 33), QPointF(8.3, 0.6), QRect(40, 0, 13, 33), 256},
        {"apart", disc(QSize(47, 31)), QPoint(0, 0), QSize(61, 37), QPointF(0, 0), QRect(0, 0, 61, 37), QPointF(50, 0),
            QRect(0, 0, 61, 37), 256, false},
    };
    for (const auto& c : cases) {
        for (const int kind : {0, 1, 2}) {
            const bool alphaOnly = kind == 1;
            const bool narrow = kind == 2;
            SCOPED_TRACE(testing::Message()
                << c.name << (alphaOnly ? ", alpha-only mask" : "") << (narrow ? ", narrow fill of uniform rows" : ""));
            const QImage& fill = narrow ? rowsFill.whole : noisyFill;
            QImage ours = dst.copy();
            const QImage mask = alphaOnly ? c.mask.convertToFormat(QImage::Format_Alpha8) : c.mask;
            if (narrow)
                PixelOps::blendCut(ours, c.dstAt, c.size, rowsFill.narrow, c.fillAt, c.fillArea, mask, c.maskAt,
                    c.maskArea, c.alpha, rowsFill.columns);
            else
                PixelOps::blendCut(
                    ours, c.dstAt, c.size, fill, c.fillAt, c.fillArea, mask, c.maskAt, c.maskArea, c.alpha);

            QImage picture(c.size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            PixelOps::blendShifted(picture, c.fillArea, fill, c.fillAt, 256);
            QImage coverage(c.size, QImage::Format_ARGB32_Premultiplied);
            coverage.fill(Qt::transparent);
            PixelOps::blendShifted(coverage, c.maskArea, c.mask, c.maskAt, 256);
            PixelOps::keepWithin(picture, picture.rect(), coverage, QPoint());
            QImage theirs = dst.copy();
            PixelOps::blend(theirs, QRect(c.dstAt, c.size), picture, c.dstAt, c.alpha);

            EXPECT_EQ(maxChannelDifference(ours, theirs), 0);
            EXPECT_EQ(ours != dst, c.shows);
        }
    }
}

} // namespace

// Which squares of a cell hold a step along a row and which one down a
// column: a move sideways redraws only the first, one down only the second.
// Beyond the image all is transparent, so its own sides count as steps.
TEST(PixelOps, MeasuringCellsTellsWhereTheirStepsLie)
{
    struct Case {
        const char* name;
        std::function<quint32(int x, int y)> pixel;
        quint16 stepsX[2];
        quint16 stepsY[2];
        int slopeX[2];
    };
    const Case cases[] = {
        // Rows of one colour: no step along a row but at the image's sides.
        {"a vertical gradient", [](int, int y) { return 0xff000000u | quint32(y * 4); }, {0x1111, 0x8888},
            {0xffff, 0xffff}, {255, 255}},
        // Opaque from x = 40: pixels 39 and 40 fall in squares 0 and 1 of
        // the second cell; the right side of the image in its square 3.
        {"a sharp edge", [](int x, int) { return x >= 40 ? 0xffffffffu : 0u; }, {0, 0xbbbb}, {0, 0xe00e}, {0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x)
                image.setPixel(x, y, c.pixel(x, y));
        }
        const std::vector<PixelOps::Roughness> cells = PixelOps::measureCells(image, 32);
        ASSERT_EQ(cells.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cells[size_t(i)].stepsX, c.stepsX[i]);
            EXPECT_EQ(cells[size_t(i)].stepsY, c.stepsY[i]);
            EXPECT_EQ(cells[size_t(i)].slopeX, c.slopeX[i]);
        }
    }
}

// Measured in vectors, eight pixels of a square at a time, each cell comes
// out as measured pixel by pixel: at every width a row's last square may
// be short, and its missing pixels must not count though their
// neighbours do (a ramp falling to the right edge has no curvature there,
// but a pixel beyond it would).
TEST(PixelOps, MeasuringCellsInVectorsMatchesPixelByPixel)
{
    enum class Fill { noise, sparse, ramp };
    const QSize sizes[] = {{64, 32}, {65, 33}, {1, 1}, {7, 40}, {33, 9}, {37, 96}, {100, 70}, {96, 64}, {250, 3}};
    for (const QSize& size : sizes) {
        for (const Fill fill : {Fill::noise, Fill::sparse, Fill::ramp}) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", fill " << int(fill));
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            quint32 seed = 12345u + quint32(size.width() * 31 + size.height());
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const quint32 alpha = seed >> 24;
                    // Premultiplied: no channel above the alpha.
                    const quint32 noise = alpha << 24 | ((seed >> 8) % (alpha + 1)) << 16
                        | ((seed >> 4) % (alpha + 1)) << 8 | (seed % (alpha + 1));
                    const quint32 grey = quint32(std::min(255, 5 * (size.width() - x)));
                    const quint32 ramp = grey << 24 | grey << 16 | grey << 8 | grey;
                    const bool hole = fill == Fill::sparse && (x + 2 * y) % 11 > 1;
                    image.setPixel(x, y, fill == Fill::ramp ? ramp : hole ? 0u : noise);
                }
            }
            const auto vectors = PixelOps::measureCells(image, 32);
            const auto pixels = PixelOps::measureCells(image, 32, false);
            ASSERT_EQ(vectors.size(), pixels.size());
            for (size_t i = 0; i < vectors.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(vectors[i].maxValue, pixels[i].maxValue);
                EXPECT_EQ(vectors[i].curvature, pixels[i].curvature);
                EXPECT_EQ(vectors[i].slopeX, pixels[i].slopeX);
                EXPECT_EQ(vectors[i].slopeY, pixels[i].slopeY);
                EXPECT_EQ(vectors[i].stepsX, pixels[i].stepsX);
                EXPECT_EQ(vectors[i].stepsY, pixels[i].stepsY);
            }
        }
    }
}

// A fill covers its rectangle (cut to the image) and nothing else, for a
// colour of one byte repeated and for any other.
TEST(PixelOps, FillingCoversItsRectangleOnly)
{
    const QRect rects[] = {{3, 2, 17, 9}, {-4, 5, 10, 1}, {20, -3, 30, 40}, {0, 0, 1, 1}};
    for (const quint32 colour : {0u, 0xffffffffu, 0xff336699u, 0x80402010u}) {
        for (const QRect& rect : rects) {
            SCOPED_TRACE(testing::Message() << std::hex << colour << std::dec << " over " << rect.x() << ", "
                                            << rect.y() << ", " << rect.width() << " x " << rect.height());
            QImage image(33, 21, QImage::Format_ARGB32_Premultiplied);
            image.fill(0x11223344u);
            PixelOps::fill(image, rect, colour);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(image.pixel(x, y), rect.contains(x, y) ? colour : 0x11223344u) << x << ", " << y;
            }
        }
    }
}
