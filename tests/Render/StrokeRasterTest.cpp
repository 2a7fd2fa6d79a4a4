// The direct round-pen stroke against the raster engine's own stroker on the
// same path: lines at several angles and widths, sharp turns, the jellies'
// strands, arms and bell under a scaled and turned painter, translucent
// colours and crossings; and every case it does not take leaving the image
// alone for the caller's fall-back.
#include "Render/StrokeRaster.h"

#include "Wallpapers/Scenes/Jellyfish.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
const QSize kCanvasSize(160, 120);

// What a case may differ from the engine's picture by, as shares of the
// colour's alpha (worst pixel, mean over the pixels either covers) and of
// the engine's total ink.
struct Tolerance {
    double worst = 0.16;
    double mean = 0.04;
    double ink = 0.03;
};

struct StrokeCase {
    std::string name;
    QPainterPath path;
    double width;
    QTransform transform; // on the painter
    QColor color;
    double opacity = 1.0;
    double pixelRatio = 1.0;
    Tolerance tolerance {};
};

QPainterPath line(const QPointF& a, const QPointF& b)
{
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// A line of the given length through the canvas centre at `degrees` from
// the x axis, its ends off the pixel grid.
QPainterPath lineAt(double degrees, double length)
{
    const QPointF centre(80.3, 60.4);
    const QPointF half(std::cos(degrees * pi / 180) * length / 2, std::sin(degrees * pi / 180) * length / 2);
    return line(centre - half, centre + half);
}

QPainterPath polyline(const std::vector<QPointF>& points)
{
    QPainterPath path(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

QTransform turnedAround(const QPointF& at, double scale, double degrees)
{
    QTransform m;
    m.translate(at.x(), at.y());
    m.rotate(degrees);
    m.scale(scale, scale);
    return m;
}

std::vector<StrokeCase> strokeCases()
{
    std::vector<StrokeCase> cases;
    const QColor opaque(40, 120, 220);
    const struct {
        const char* name;
        double degrees;
    } directions[] = {{"horizontal", 0}, {"vertical", 90}, {"30deg", 30}, {"45deg", 45}};
    for (const auto& direction : directions) {
        for (const double width : {0.5, 1.1, 3.0, 8.0})
            cases.push_back({std::string(direction.name) + "_w" + std::to_string(int(width * 10)),
                lineAt(direction.degrees, 110), width, QTransform(), opaque});
    }
    for (StrokeCase& c : cases) {
        const bool diagonal = c.name.find("deg") != std::string::npos;
        if (c.width < 1 && !diagonal) {
            // The engine splits a half-pixel line's row 114 + 13 where its
            // area gives 128 + 0, along the whole line.
            c.tolerance.mean = 0.11;
        } else if (c.width < 1) {
            // The engine loses ink on half-pixel diagonals (13 % of the pen's
            // area at 30 degrees, 29 % at 45), and at 45 degrees the pixel
            // centres sample this stroke's profile coarsely (12 % short).
            c.tolerance = {0.32, 0.25, 0.25};
        } else if (c.name == "45deg_w11") {
            // The same sampling, 7 % over at this width.
            c.tolerance.ink = 0.08;
        }
    }
    const QPainterPath zigzag = polyline(
        {{12.2, 15.7}, {140.4, 22.1}, {18.9, 34.6}, {150.1, 80.3}, {30.5, 60.2}, {35.3, 110.8}, {36.1, 20.4}});
    // Where two pieces of the outline cross, a pixel partly covered by each
    // is covered by their union more than by either, while this stroke
    // keeps the nearer one's share alone: a handful of pixels per crossing
    // and per inner corner of a sharp turn fall short by up to half.
    const Tolerance crossed {0.5, 0.04, 0.03};
    cases.push_back({"sharp_turns_w1.1", zigzag, 1.1, QTransform(), opaque, 1.0, 1.0, crossed});
    cases.push_back({"sharp_turns_w3", zigzag, 3.0, QTransform(), opaque, 1.0, 1.0, crossed});

    // The jellies' shapes at the sizes the scene draws them, turned and
    // scaled on the painter as the sway and the screen scale turn them.
    const QColor tentacle(191, 230, 255, 71);
    const QTransform sway = turnedAround(QPointF(80.2, 8.7), 1.25, 4.6);
    cases.push_back(
        {"strands", JelliesScene::strands(7, 60, 132 * 0.55, 9.6, 0.7), 1.1, sway, tentacle, 1.0, 1.0, crossed});
    cases.push_back({"arms", JelliesScene::strands(2, 18, 72.6, 4.8, 1), 3.0, sway, QColor(255, 170, 210, 77)});
    // The bell's rim meets in two sharp corners, short inside as above.
    const Tolerance cornered {0.25, 0.04, 0.03};
    cases.push_back({"bell", JelliesScene::bell(90, 55.8), 1.2, turnedAround(QPointF(80.1, 90.6), 1.3, -7.5),
        QColor(221, 244, 255, 128), 1.0, 1.0, cornered});
    cases.push_back({"bell_mirrored", JelliesScene::bell(90, 55.8), 1.2, QTransform(-1.3, 0, 0, 1.3, 80.1, 90.6),
        QColor(221, 244, 255, 128), 1.0, 1.0, cornered});
    cases.push_back({"bell_half_opacity", JelliesScene::bell(90, 55.8), 1.2, turnedAround(QPointF(80.1, 90.6), 1.3, 11),
        QColor(221, 244, 255), 0.5, 1.0, cornered});
    cases.push_back({"strands_on_a_2x_image", JelliesScene::strands(7, 30, 36, 4.8, 0.7), 1.1,
        QTransform::fromTranslate(40, 5), tentacle, 1.0, 2.0, crossed});

    // Two subpaths crossing each other and a polyline crossing itself: one
    // union, no darker where they overlap.
    QPainterPath crossing = line({20.3, 20.6}, {140.2, 100.1});
    crossing.addPath(line({20.7, 100.4}, {139.6, 19.8}));
    crossing.addPath(polyline({{60.2, 10.3}, {100.4, 110.2}, {100.6, 10.1}, {60.5, 110.4}}));
    cases.push_back({"crossings", crossing, 2.2, QTransform(), QColor(250, 250, 120, 140), 1.0, 1.0, crossed});

    // Ends far outside the image: only the stretch near it may count, and
    // precisely.
    cases.push_back({"from_far_off", line({-2e5, 60.4 - 0.3 * (2e5 + 80.3)}, {2e5, 60.4 + 0.3 * (2e5 - 80.3)}), 1.1,
        QTransform(), opaque});
    cases.push_back({"past_the_edges", polyline({{-30.2, 40.3}, {80.4, -20.7}, {190.1, 60.2}, {70.3, 150.6}}), 3.0,
        QTransform(), opaque});
    return cases;
}

QImage blank(const StrokeCase& c)
{
    QImage image(kCanvasSize * c.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QPen roundPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QImage strokedBy(const StrokeCase& c, bool engine)
{
    QImage image = blank(c);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(c.transform);
    painter.setOpacity(c.opacity);
    const QPen pen = roundPen(c.color, c.width);
    if (engine)
        painter.strokePath(c.path, pen);
    else
        EXPECT_TRUE(StrokeRaster::draw(painter, c.path, pen));
    return image;
}

struct Comparison {
    int worstAlpha = 0; // largest per-pixel alpha difference
    double meanAlpha = 0; // mean difference over pixels either one covers
    double ours = 0; // total alpha
    double theirs = 0;
    int worstColour = 0; // largest premultiplied colour channel difference
};

Comparison compareWithRaster(const QImage& ours, const QImage& theirs)
{
    Comparison result;
    double difference = 0;
    int covered = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
        for (int x = 0; x < ours.width(); ++x) {
            const int d = std::abs(qAlpha(a[x]) - qAlpha(b[x]));
            result.worstAlpha = std::max(result.worstAlpha, d);
            result.worstColour = std::max({result.worstColour, std::abs(qRed(a[x]) - qRed(b[x])),
                std::abs(qGreen(a[x]) - qGreen(b[x])), std::abs(qBlue(a[x]) - qBlue(b[x]))});
            result.ours += qAlpha(a[x]);
            result.theirs += qAlpha(b[x]);
            if (a[x] || b[x]) {
                difference += d;
                ++covered;
            }
        }
    }
    result.meanAlpha = covered ? difference / covered : 0;
    return result;
}

void PrintTo(const StrokeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StrokeAgainstEngine : public testing::TestWithParam<StrokeCase>
{
};

// The two pictures differ in how an edge pixel's coverage is taken: Qt
// measures the area of the pixel square inside the outline, this stroke the
// overlap of a unit span across the line with the pen. They agree along
// axis-aligned edges; they differ most at the round end of a thin line, where
// the span runs along the line rather than across it (up to 15 % of the
// colour's alpha), and where pieces of the outline cross (see the cases).
// Both put the same ink across a line, so totals agree to a few percent.
TEST_P(StrokeAgainstEngine, MatchesTheEnginesStrokeWithinEdgeCoverage)
{
    const StrokeCase& c = GetParam();
    const QImage ours = strokedBy(c, false);
    const QImage theirs = strokedBy(c, true);
    const Comparison d = compareWithRaster(ours, theirs);
    const double alpha = c.color.alpha() * c.opacity;
    RecordProperty("worst_alpha", d.worstAlpha);
    RecordProperty("mean_alpha", std::to_string(d.meanAlpha));
    RecordProperty("total_ratio", std::to_string(d.ours / d.theirs));
    ASSERT_GT(d.theirs, 0);
    const Tolerance& allowed = c.tolerance;
    EXPECT_LE(d.worstAlpha, std::ceil(allowed.worst * alpha) + 1);
    EXPECT_LE(d.meanAlpha, allowed.mean * alpha + 0.5);
    EXPECT_NEAR(d.ours / d.theirs, 1.0, allowed.ink);
    // Colour follows coverage: the same premultiplied colour at each alpha.
    EXPECT_LE(d.worstColour, std::ceil(allowed.worst * alpha) + 1);
}

INSTANTIATE_TEST_SUITE_P(StrokeRaster, StrokeAgainstEngine, testing::ValuesIn(strokeCases()),
    [](const testing::TestParamInfo<StrokeCase>& tested) {
        std::string name = tested.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Overlaps are one union: where lines cross, no pixel gets more than the
// colour's own alpha.
TEST(StrokeRaster, CrossingsAreNotDarkenedTwice)
{
    QPainterPath crossing = line({20.3, 20.6}, {140.2, 100.1});
    crossing.addPath(line({20.7, 100.4}, {139.6, 19.8}));
    crossing.addPath(polyline({{60.2, 10.3}, {100.4, 110.2}, {100.6, 10.1}, {60.5, 110.4}}));
    const StrokeCase c {"crossings", crossing, 2.2, QTransform(), QColor(250, 250, 120, 140)};
    const QImage image = strokedBy(c, false);
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, qAlpha(image.pixel(x, y)));
    }
    EXPECT_EQ(brightest, 140);
}

// Where the pen covers whole pixels the blend itself shows: over a
// background of every shade it must round exactly as the engine's blend.
TEST(StrokeRaster, BlendsFullyCoveredPixelsAsTheEngineDoes)
{
    QImage background(kCanvasSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kCanvasSize.height(); ++y) {
        for (int x = 0; x < kCanvasSize.width(); ++x) {
            const int a = (x * 7 + y * 3) % 256;
            background.setPixel(x, y, qPremultiply(qRgba((x * 13) % 256, (y * 29) % 256, (x * y) % 256, a)));
        }
    }
    // Width 4 centred on y = 60 covers rows 58...61 whole and nothing else.
    const QPainterPath band = line({10.0, 60.0}, {150.0, 60.0});
    for (const QColor& color : {QColor(200, 40, 90, 77), QColor(10, 220, 250, 255), QColor(255, 255, 255, 1)}) {
        QImage ours = background;
        QImage theirs = background;
        {
            QPainter painter(&ours);
            painter.setRenderHint(QPainter::Antialiasing);
            ASSERT_TRUE(StrokeRaster::draw(painter, band, roundPen(color, 4)));
        }
        {
            QPainter painter(&theirs);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.strokePath(band, roundPen(color, 4));
        }
        for (int y = 58; y <= 61; ++y) {
            for (int x = 14; x < 146; ++x)
                ASSERT_EQ(ours.pixel(x, y), theirs.pixel(x, y)) << x << "," << y << " alpha " << color.alpha();
        }
        for (const int y : {56, 57, 62, 63})
            EXPECT_EQ(ours.copy(0, y, kCanvasSize.width(), 1), background.copy(0, y, kCanvasSize.width(), 1)) << y;
    }
}

// A path wholly off the image is handled (nothing to do), not passed on.
TEST(StrokeRaster, PathOffTheImageDrawsNothing)
{
    QImage image(kCanvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 255));
    const QImage before = image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_TRUE(StrokeRaster::draw(painter, line({-500, -40}, {-20, 900}), roundPen(Qt::red, 3)));
    EXPECT_TRUE(StrokeRaster::draw(painter, line({1e9, 1e9}, {2e9, 3e9}), roundPen(Qt::red, 3)));
    painter.end();
    EXPECT_EQ(image, before);
}

struct Declined {
    const char* name;
    QImage::Format format;
    std::function<void(QPainter&, QPen&)> setUp;
};

class StrokeDeclines : public testing::TestWithParam<Declined>
{
};

TEST_P(StrokeDeclines, ReturnsFalseAndLeavesTheImageAlone)
{
    const Declined& c = GetParam();
    QImage image(kCanvasSize, c.format);
    image.fill(qRgba(90, 60, 30, 200));
    const QImage before = image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen = roundPen(QColor(200, 100, 50, 180), 2.5);
    c.setUp(painter, pen);
    EXPECT_FALSE(StrokeRaster::draw(painter, lineAt(30, 100), pen));
    painter.end();
    EXPECT_EQ(image, before);
}

INSTANTIATE_TEST_SUITE_P(StrokeRaster, StrokeDeclines,
    testing::Values(Declined {"flat_cap", QImage::Format_ARGB32_Premultiplied,
                        [](QPainter&, QPen& pen) { pen.setCapStyle(Qt::FlatCap); }},
        Declined {"square_cap", QImage::Format_ARGB32_Premultiplied,
            [](QPainter&, QPen& pen) { pen.setCapStyle(Qt::SquareCap); }},
        Declined {"miter_join", QImage::Format_ARGB32_Premultiplied,
            [](QPainter&, QPen& pen) { pen.setJoinStyle(Qt::MiterJoin); }},
        Declined {"bevel_join", QImage::Format_ARGB32_Premultiplied,
            [](QPainter&, QPen& pen) { pen.setJoinStyle(Qt::BevelJoin); }},
        Declined {"dashed", QImage::Format_ARGB32_Premultiplied,
            [](QPainter&, QPen& pen) {
                pen.setDashPattern({2, 3});
            }},
        Declined {"cosmetic", QImage::Format_ARGB32_Premultiplied, [](QPainter&, QPen& pen) { pen.setCosmetic(true); }},
        Declined {"zero_width", QImage::Format_ARGB32_Premultiplied, [](QPainter&, QPen& pen) { pen.setWidthF(0); }},
        Declined {"gradient_brush", QImage::Format_ARGB32_Premultiplied,
            [](QPainter&, QPen& pen) {
                QLinearGradient gradient(0, 0, 100, 0);
                gradient.setColorAt(0, Qt::red);
                gradient.setColorAt(1, Qt::blue);
                pen.setBrush(gradient);
            }},
        Declined {"clip_set", QImage::Format_ARGB32_Premultiplied,
            [](QPainter& painter, QPen&) { painter.setClipRect(QRect(10, 10, 100, 80)); }},
        Declined {"sheared", QImage::Format_ARGB32_Premultiplied,
            [](QPainter& painter, QPen&) { painter.setTransform(QTransform().shear(0.3, 0)); }},
        Declined {"stretched", QImage::Format_ARGB32_Premultiplied,
            [](QPainter& painter, QPen&) { painter.setTransform(QTransform::fromScale(1.5, 1)); }},
        Declined {"perspective", QImage::Format_ARGB32_Premultiplied,
            [](QPainter& painter, QPen&) { painter.setTransform(QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1)); }},
        Declined {"source_mode", QImage::Format_ARGB32_Premultiplied,
            [](QPainter& painter, QPen&) { painter.setCompositionMode(QPainter::CompositionMode_Source); }},
        Declined {"aliased", QImage::Format_ARGB32_Premultiplied,
            [](QPainter& painter, QPen&) { painter.setRenderHint(QPainter::Antialiasing, false); }},
        Declined {"not_premultiplied", QImage::Format_ARGB32, [](QPainter&, QPen&) {}},
        Declined {"opaque_format", QImage::Format_RGB32, [](QPainter&, QPen&) {}}),
    [](const testing::TestParamInfo<Declined>& tested) { return std::string(tested.param.name); });

} // namespace
