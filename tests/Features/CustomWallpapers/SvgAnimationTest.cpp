/*
 * Checks how animated SVG wallpapers are timed, drawn and bounded, from parsing up to finished
 * frames. Most drawing tests take a flat rendering of the whole document at a given second as the
 * reference, then compare the layered player or the saved still with it, by picked pixels or by an
 * overall difference. The player has to be prepared for a size before its layers, frames and
 * damage are asked for. Other tests call the timing, easing, transform and tree code directly with
 * small tables of worked values. The drawings that must be refused are generated in code, partly
 * from the bounds the classes publish, so they follow when a bound changes.
 */
#include "Features/CustomWallpapers/StillRenderer.h"
#include "Features/CustomWallpapers/SvgAnimations.h"
#include "Features/CustomWallpapers/SvgTransformList.h"
#include "Features/CustomWallpapers/SvgTree.h"
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"
#include "PipeRescue.h"
#include "support/PngBytes.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A red square slid by a CSS keyframe, a green one moved by SMIL, a blue dot
// fading in through CSS, and a white square drawn above the red one's path.
const QByteArray kMoving = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
<style>
@keyframes slide { from { transform: translate(0px, 0px) } to { transform: translate(100px, 0px) } }
@keyframes appear { 0% { opacity: 0 } 100% { opacity: 1 } }
#box { animation: slide 10s linear infinite }
.dot { animation: appear 10s linear infinite }
</style>
<rect width="200" height="100" fill="#000000"/>
<rect id="box" x="0" y="0" width="50" height="50" fill="#ff0000"/>
<rect x="150" y="50" width="50" height="50" fill="#00ff00">
  <animateTransform attributeName="transform" type="translate" from="0 0" to="-100 0" dur="10s" repeatCount="indefinite"/>
</rect>
<circle class="dot" cx="25" cy="75" r="15" fill="#0000ff"/>
<rect x="65" y="15" width="20" height="20" fill="#ffffff"/>
</svg>)");

// Same size as the viewBox of the 200 by 100 drawings here, so one drawing unit is one pixel and
// the coordinates in the SVG text can be used directly in pixel checks.
const QSize kSize(200, 100);

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Mean difference per channel, and the share of pixels off by more than 48.
std::pair<double, double> difference(const QImage& a, const QImage& b)
{
    // The loops run over the size of a, so b must be at least as large. If a is null there are no
    // pixels and both results are 0/0, which is NaN; a less-than check on NaN fails, so a missing
    // frame can't pass for a perfect match.
    double sum = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The largest of the three channel differences decides whether a pixel is far off, so
            // a change in one channel alone counts: red against black gives 255. The sum beside it
            // would spread that same change over three channels.
            const int d = std::max(
                {std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            far += d > 48;
        }
    }
    const double pixels = double(a.width()) * a.height();
    // On a 200 by 100 picture there are 20,000 pixels, so a share below 0.01 allows fewer than 200
    // far pixels. The mean catches a faint change everywhere, the share a strong one in a small
    // place.
    return {sum / (pixels * 3), far / pixels};
}

// The drawing saved as "w.svg" in dir.
QString written(const QTemporaryDir& dir, const QByteArray& svg)
{
    // The name is fixed, so a second call with the same directory overwrites the first drawing.
    const QString path = dir.filePath(QStringLiteral("w.svg"));
    QFile file(path);
    // An ASSERT can't be used here, because it returns without a value and this function returns a
    // path. The file is closed, and so flushed, when it goes out of scope, before the caller can
    // open the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    return path;
}

} // namespace

// The CSS keyframe and the SMIL transform both move, so two times give two
// different frames; the square drawn after the red one stays above it.
TEST(SvgAnimationTest, CssKeyframesAndSmilTransformsMove)
{
    // At 5 of 10 seconds each animation is half way. The red square has gone from x 0-50 to
    // 50-100, and the green one from 150-200 to 100-150. The red checks use y 10 because the white
    // square starts at y 15.
    const QImage start = SvgWallpaperPlayer::renderFlat(kMoving, kSize, 0);
    const QImage middle = SvgWallpaperPlayer::renderFlat(kMoving, kSize, 5);
    ASSERT_FALSE(start.isNull());
    EXPECT_EQ(at(start, 25, 25), QColor(Qt::red));
    EXPECT_EQ(at(middle, 25, 10), QColor(Qt::black));
    EXPECT_EQ(at(middle, 95, 10), QColor(Qt::red));
    EXPECT_EQ(at(start, 175, 75), QColor(Qt::green));
    EXPECT_EQ(at(middle, 175, 75), QColor(Qt::black));
    EXPECT_EQ(at(middle, 125, 75), QColor(Qt::green));
    // Opacity 0 at the start, half at the middle.
    EXPECT_EQ(at(start, 25, 75), QColor(Qt::black));
    // Half opacity of full blue over black is about 128; the margin leaves room for rounding in
    // the blend.
    EXPECT_NEAR(at(middle, 25, 75).blue(), 128, 3);
    // At this time the red square lies under the white one, so white here shows that drawing order
    // survives the movement.
    EXPECT_EQ(at(middle, 75, 25), QColor(Qt::white));
}

// The layered player shows what the whole document shows at the same time.
TEST(SvgAnimationTest, LayeredFramesMatchTheWholeDocument)
{
    SvgWallpaperPlayer player(kMoving);
    ASSERT_TRUE(player.isValid());
    ASSERT_TRUE(player.isAnimated());
    player.prepare(kSize);
    // Three matches the shapes that move: the two squares and the dot. The background and the
    // white square are still.
    EXPECT_EQ(player.layerCount(), 3);
    // The last time is past the 10 second cycle, so 13.0 must look like 3.0; the others fall at
    // the start, early, and on both sides of the middle.
    for (const double t : {0.0, 0.6, 2.5, 7.3, 13.0}) {
        SCOPED_TRACE(t);
        const auto [mean, far] = difference(player.frame(t), SvgWallpaperPlayer::renderFlat(kMoving, kSize, t));
        EXPECT_LT(mean, 2.0);
        EXPECT_LT(far, 0.01);
    }
    // The flat comparison tolerates a few wrong pixels, so the still shape above a moving layer is
    // checked on its own.
    const QImage middle = player.frame(5);
    EXPECT_EQ(at(middle, 75, 25), QColor(Qt::white));
}

// Shapes whose own picture changes (a colour, a size) are drawn again for
// each frame: several of them, and one inside a moving group, still show
// what the whole document shows.
TEST(SvgAnimationTest, RedrawnShapesMatchTheWholeDocument)
{
    const QByteArray colours = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
<rect width="200" height="100" fill="#000000"/>
<rect x="10" y="10" width="50" height="50" fill="#ff0000">
  <animate attributeName="fill" values="#ff0000;#0000ff;#ff0000" dur="2s" repeatCount="indefinite"/></rect>
<rect x="80" y="10" width="50" height="50" fill="#00ff00">
  <animate attributeName="fill" values="#00ff00;#ffffff;#00ff00" dur="2s" repeatCount="indefinite"/></rect>
<circle cx="170" cy="70" r="20" fill="#ffff00"><animate attributeName="r" from="5" to="20" dur="4s" repeatCount="indefinite"/></circle>
</svg>)");
    // Two kinds of change meet here: the group only moves, while its children change their own
    // picture. At 3.7 seconds the group is shifted by 37 units, and the green shape, in its second
    // 2 second round, is 11.5 high.
    const QByteArray nested = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
<rect width="200" height="100" fill="#000000"/>
<g><animateTransform attributeName="transform" type="translate" from="0 0" to="100 0" dur="10s" repeatCount="indefinite"/>
<rect x="10" y="10" width="40" height="40" fill="#ff0000"><animate attributeName="fill" values="#ff0000;#0000ff;#ff0000" dur="2s" repeatCount="indefinite"/></rect>
<rect x="10" y="60" width="40" height="30" fill="#00ff00"><animate attributeName="height" from="30" to="10" dur="2s" repeatCount="indefinite"/></rect>
</g></svg>)");
    for (const QByteArray& svg : {colours, nested}) {
        // A new player for each drawing, prepared once and then asked for several times, so frames
        // must not depend on what an earlier drawing left behind.
        SvgWallpaperPlayer player(svg);
        ASSERT_TRUE(player.isAnimated());
        player.prepare(kSize);
        for (const double t : {0.0, 1.2, 3.7}) {
            SCOPED_TRACE(t);
            const auto [mean, far] = difference(player.frame(t), SvgWallpaperPlayer::renderFlat(svg, kSize, t));
            EXPECT_LT(mean, 2.0);
            EXPECT_LT(far, 0.01);
        }
    }
    SvgWallpaperPlayer player(colours);
    player.prepare(kSize);
    // 1.2 of 2 seconds is 0.6 of the cycle, and the colour expected is exactly the middle entry of
    // the values list. An even blend would already be a fifth of the way back to the first colour,
    // so this pins that the entries are not mixed here.
    EXPECT_EQ(at(player.frame(1.2), 35, 35), QColor(Qt::blue));
    EXPECT_EQ(at(player.frame(1.2), 105, 35), QColor(Qt::white));
}

// A drawing asks for what it likes; the player gives it a bounded share. Past
// a bound it plays nothing (its still stands for it) and says which bound.
TEST(SvgAnimationTest, DrawingsPastTheirBoundsAreNotPlayed)
{
    using Limit = SvgWallpaperPlayer::Limit;
    // count shapes, each moved or recoloured, over a still background and
    // between still shapes.
    const auto shapes = [](int count, const char* animation) {
        QByteArray svg = QByteArrayLiteral(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"><rect width="200" height="100"/>)");
        for (int i = 0; i < count; ++i) {
            // The x position wraps after twenty shapes, so any count stays inside the viewBox:
            // shape 23 lands at x 30. The still circle after each shape keeps the moving ones from
            // being neighbours in the document.
            svg += QByteArrayLiteral(R"(<rect x=")") + QByteArray::number(i % 20 * 10)
                + QByteArrayLiteral(R"(" y="5" width="8" height="8" fill="#f00">)") + animation
                + QByteArrayLiteral(R"(</rect><circle cx="5" cy="50" r="3"/>)");
        }
        return svg + "</svg>";
    };
    // Moves a shape without changing its picture, so it counts against the bound on animated
    // elements. It runs once, without repeating, and still counts.
    const char* move
        = R"(<animateTransform attributeName="transform" type="translate" from="0 0" to="0 50" dur="3s"/>)";
    // Changes the picture itself, which must be drawn again for each frame, so the separate bound
    // on redrawn layers applies.
    const char* recolour = R"(<animate attributeName="fill" values="#f00;#00f" dur="2s" repeatCount="indefinite"/>)";
    struct Case {
        const char* what;
        QByteArray svg;
        QSize size;
        Limit limit;
    };
    // Each count is tried exactly at its bound and one above it, which catches an off-by-one on
    // either side. The memory case has only two shapes, so nothing but the size, 72 million
    // pixels, can cause its refusal.
    const QList<Case> cases {
        {"a few moving shapes", shapes(12, move), kSize, Limit::none},
        {"as many moving shapes as allowed", shapes(SvgWallpaperPlayer::kMaxAnimatedElements, move), kSize,
            Limit::none},
        {"one moving shape too many", shapes(SvgWallpaperPlayer::kMaxAnimatedElements + 1, move), kSize,
            Limit::tooManyMovingParts},
        {"as many redrawn shapes as allowed", shapes(SvgWallpaperPlayer::kMaxRedrawnLayers, recolour), kSize,
            Limit::none},
        {"one redrawn shape too many", shapes(SvgWallpaperPlayer::kMaxRedrawnLayers + 1, recolour), kSize,
            Limit::tooManyMovingParts},
        {"pictures larger than the memory allowed", shapes(2, move), QSize(12000, 6000), Limit::tooMuchMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SvgWallpaperPlayer player(c.svg);
        // Refused before it is prepared, it keeps none of the drawing.
        if (player.limit() != Limit::none) {
            EXPECT_EQ(player.heldElements(), 0);
        }
        // A limit may be known once the player is built or only when it is prepared, since memory
        // depends on the size asked for. The final limit is therefore compared after this call,
        // and the parsed elements must be gone whether it succeeded or not.
        const bool prepared = player.prepare(c.size);
        EXPECT_EQ(player.heldElements(), 0);
        EXPECT_EQ(player.limit(), c.limit);
        EXPECT_EQ(prepared, c.limit == Limit::none);
        // A refused drawing reports that it is not animated even though its document holds
        // animations, so this answer means "will play", not "contains motion".
        EXPECT_EQ(player.isAnimated(), c.limit == Limit::none);
        if (c.limit != Limit::none) {
            EXPECT_EQ(player.layerCount(), 0);
        }
        EXPECT_LE(player.cachedBytes(), SvgWallpaperPlayer::kMaxPictureBytes);
    }

    // Preparing stops when it is no longer wanted, and keeps nothing.
    SvgWallpaperPlayer player(kMoving);
    // Set before preparing starts, so the result doesn't depend on the timing of another thread.
    const std::atomic<bool> stop {true};
    EXPECT_FALSE(player.prepare(kSize, &stop));
    // Being stopped is not a limit: a false result with no limit tells the caller that the work
    // was called off, not that the drawing was refused.
    EXPECT_EQ(player.limit(), Limit::none);
    EXPECT_EQ(player.cachedBytes(), 0);
}

TEST(SvgAnimationTest, RepaintsOnlyWhereSomethingMoved)
{
    SvgWallpaperPlayer player(kMoving);
    player.prepare(kSize);
    // Equal times need no repaint, even for a drawing that moves.
    EXPECT_TRUE(player.damage(3, 3).isEmpty());
    // Damage must cover both the place a shape left and the place it reached. Red goes from around
    // (25, 25) to around (95, 25), and (175, 75) is where green was; leaving out an old place
    // would leave a trail on screen.
    const QRegion moved = player.damage(0, 5);
    EXPECT_TRUE(moved.contains(QPoint(25, 25)));
    EXPECT_TRUE(moved.contains(QPoint(95, 25)));
    EXPECT_TRUE(moved.contains(QPoint(175, 75)));

    // With nothing animated, the region stays empty however far apart the two times are.
    SvgWallpaperPlayer still(QByteArrayLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)"));
    still.prepare(kSize);
    EXPECT_FALSE(still.isAnimated());
    EXPECT_TRUE(still.damage(0, 100).isEmpty());
}

// The still is the frame the page shows a moment after loading, at 1280 by
// 800, as a JPEG.
TEST(SvgAnimationTest, StillIsTheFrameAfterLoading)
{
    QTemporaryDir dir;
    const QString svg = written(dir, kMoving);
    const QString output = dir.filePath(QStringLiteral("w-still.jpg"));
    ASSERT_TRUE(StillRenderer::render(svg, output));
    const QImage still(output);
    ASSERT_EQ(still.size(), StillRenderer::kSize);
    // The reference is drawn at the same size and time as the still. The mean allowed below is
    // 3.0, where the layered frames get 2.0, because JPEG loses some detail.
    const QImage expected
        = SvgWallpaperPlayer::renderFlat(kMoving, StillRenderer::kSize, SvgWallpaperPlayer::kStillTime);
    const auto [mean, far] = difference(still.convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_LT(mean, 3.0);
    EXPECT_LT(far, 0.01);
    // A source that doesn't exist must give false and leave no output. The different output name
    // matters, because the first still already exists under the plain one.
    EXPECT_FALSE(StillRenderer::render(dir.filePath(QStringLiteral("none.svg")), output + QStringLiteral("2")));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("2")));
}

// An <image> that names a file is not drawn, and its file never opened: a
// pipe there would hold the worker for good (and the still never come).
// Pictures carried in the drawing itself still show.
TEST(SvgAnimationTest, ImagesNamingFilesAreNeitherOpenedNorDrawn)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
    // Declared after the directory, so it is destroyed first, while the pipe's path still exists.
    // It has to be in place before anything reads the drawing.
    PipeRescue rescue(pipe);
    // Without a real pipe the check that nobody was rescued would pass for no reason.
    ASSERT_TRUE(rescue.made());
    const QByteArray inlined = pngBytes(4, 4, Qt::green).toBase64();
    // The image naming the pipe is animated as well, so the player meets it as a moving part and
    // not just as background. The embedded green picture is the counterpart that must still be
    // drawn.
    const QByteArray svg = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg"
        xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 200 100">
<rect width="200" height="100" fill="#ff0000"/>
<image x="0" y="0" width="100" height="100" xlink:href=")")
        + pipe.toUtf8() + QByteArrayLiteral(R"("><animate attributeName="opacity" from="1" to="0" dur="5s"/></image>
<image x="150" y="0" width="50" height="50" xlink:href="data:image/png;base64,)")
        + inlined + QByteArrayLiteral(R"("/>
<rect x="0" y="0" width="20" height="20" fill="#0000ff"><animate attributeName="width" from="20" to="40" dur="2s"/></rect>
</svg>)");
    const QString still = dir.filePath(QStringLiteral("w-still.jpg"));
    EXPECT_TRUE(StillRenderer::render(written(dir, svg), still));
    SvgWallpaperPlayer player(svg);
    player.prepare(kSize);
    const QImage frame = player.frame(1);
    // A blocking open of the pipe would have held the still or the player until the rescue's 20
    // seconds ran out and set this flag, so the check comes after both have finished.
    EXPECT_FALSE(rescue.rescued()) << "a file the drawing names was opened";
    // (60, 50) lies inside the area of the image that names the pipe and outside the blue shape,
    // so the red background shows that nothing was drawn there.
    EXPECT_EQ(at(frame, 60, 50), QColor(Qt::red));
    EXPECT_EQ(at(frame, 175, 25), QColor(Qt::green));
    EXPECT_EQ(at(frame, 5, 5), QColor(Qt::blue));
    const QImage picture(still);
    ASSERT_FALSE(picture.isNull());
    // In a 1280 by 800 still this is pixel (384, 400). Covering scales the drawing by 8 and crops
    // 160 pixels at each side, so it shows drawing point (68, 50), again within the undrawn image.
    // The colour bounds are loose because of JPEG.
    const QColor shown = picture.pixelColor(picture.width() * 3 / 10, picture.height() / 2);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);
}

// Covering, not stretching: a square drawing on a wide screen is cropped
// top and bottom, centred.
TEST(SvgAnimationTest, CoversTheScreen)
{
    // The larger of the two ratios wins. For the square it is 200/100 = 2, giving 200 by 200 and a
    // top of (100 - 200) / 2 = -50. In the second case the width ratio of 1 beats 0.9, so the 120
    // extra rows are split into 60 above and 60 below.
    EXPECT_EQ(SvgWallpaperPlayer::coverRect(QRectF(0, 0, 100, 100), QSize(200, 100)), QRectF(0, -50, 200, 200));
    EXPECT_EQ(SvgWallpaperPlayer::coverRect(QRectF(0, 0, 1920, 1200), QSize(1920, 1080)), QRectF(0, -60, 1920, 1200));
}

TEST(SvgAnimationTest, TimingFollowsIterationsDirectionsDelaysAndFill)
{
    using Timing = SvgAnimations::Timing;
    using Direction = Timing::Direction;
    const double endless = std::numeric_limits<double>::infinity();
    struct Case {
        Timing timing;
        double t;
        // Empty means the animation has no effect at that time, which is different from a progress
        // of 0.
        std::optional<double> progress;
    };
    const auto timing = [](double duration, double delay, double iterations, Direction direction, bool freeze) {
        Timing made;
        made.duration = duration;
        made.delay = delay;
        made.iterations = iterations;
        made.direction = direction;
        made.freeze = freeze;
        return made;
    };
    // Worked through: 25 s at 10 s a round is 2.5 rounds, so 0.5. With a delay of 2, time 1 is too
    // early and time 7 is 5 s in. Alternate at 12.5 is a quarter into a backward round, so 0.75;
    // alternateReverse runs its first round backward. Frozen after one round the end is 1.0, not
    // wrapped to 0, and after 1.5 rounds it is 0.5. A zero duration gives no progress instead of a
    // division by zero.
    const QList<Case> cases {
        {timing(10, 0, endless, Direction::normal, false), 25, 0.5},
        {timing(10, 2, endless, Direction::normal, false), 1, std::nullopt},
        {timing(10, 2, endless, Direction::normal, false), 7, 0.5},
        {timing(10, 0, endless, Direction::alternate, false), 12.5, 0.75},
        {timing(10, 0, endless, Direction::reverse, false), 2.5, 0.75},
        {timing(10, 0, endless, Direction::alternateReverse, false), 2.5, 0.75},
        {timing(10, 0, 1, Direction::normal, false), 15, std::nullopt},
        {timing(10, 0, 1, Direction::normal, true), 15, 1.0},
        {timing(10, 0, 1.5, Direction::normal, true), 40, 0.5},
        {timing(0, 0, endless, Direction::normal, false), 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto p = SvgAnimations::progress(c.timing, c.t);
        // Both must be present or both absent; stopping here on a mismatch keeps the lines below
        // from reading an empty expected value.
        ASSERT_EQ(bool(p), bool(c.progress));
        if (p) {
            EXPECT_NEAR(*p, *c.progress, 1e-9);
        }
    }
    // ease-in-out is slow at the ends, half way at the middle.
    const SvgAnimations::Curve easeInOut {0.42, 0, 0.58, 1};
    // The curve is symmetrical about its middle, so 0.5 maps to itself; at 0.1 a straight line
    // would give 0.1, and the slow start must stay under half of that.
    EXPECT_NEAR(SvgAnimations::ease(easeInOut, 0.5), 0.5, 1e-6);
    EXPECT_LT(SvgAnimations::ease(easeInOut, 0.1), 0.05);
}

TEST(SvgAnimationTest, TransformListsParseAndBlend)
{
    struct Case {
        const char* text;
        QPointF from;
        QPointF to;
    };
    // Functions apply from right to left: under translate then scale, (1, 1) becomes (2, 2) and
    // then (12, 22). A rotation with a centre turns the offset from it, so (20, 10) about (10, 10)
    // has offset (10, 0), which becomes (0, 10) and gives (10, 20). Commas and units are optional,
    // and the unclosed scale leaves the point where it was.
    const QList<Case> cases {
        {"translate(10 20)", {0, 0}, {10, 20}},
        {"translate(10px, 20px) scale(2)", {1, 1}, {12, 22}},
        {"rotate(90 10 10)", {20, 10}, {10, 20}},
        {"translateX(5px) translateY(-5px)", {0, 0}, {5, -5}},
        {"rotate(0.25turn)", {1, 0}, {0, 1}},
        {"matrix(1 0 0 1 3 4)", {0, 0}, {3, 4}},
        {"scale(2", {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QPointF mapped = SvgTransformList::parse(QString::fromLatin1(c.text)).matrix().map(c.from);
        EXPECT_NEAR(mapped.x(), c.to.x(), 1e-9);
        EXPECT_NEAR(mapped.y(), c.to.y(), 1e-9);
    }
    // Blending works on the angle, so half way from 0 to 180 is 90 degrees and (1, 0) maps to (0,
    // 1). Averaging the two matrices entry by entry would collapse everything to zero.
    const auto half = SvgTransformList::interpolate(SvgTransformList::parse(QStringLiteral("rotate(0)")),
        SvgTransformList::parse(QStringLiteral("rotate(180)")), 0.5);
    EXPECT_NEAR(half.matrix().map(QPointF(1, 0)).y(), 1, 1e-9);
}

// An entity that expands into more entities would take the renderer's
// memory, and groups nested a million deep the stack: such a file is no
// drawing at all.
TEST(SvgAnimationTest, RefusesHostileDocuments)
{
    // Each entity multiplies by ten: 10, 100, then 1,000 characters, and four uses make 4,000.
    // That is small in itself, so the refusal can't depend on memory actually running out.
    const QByteArray bomb = QByteArrayLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><text>&c;&c;&c;&c;</text></svg>)");
    EXPECT_EQ(SvgTree::parse(bomb).root(), nullptr);
    EXPECT_FALSE(SvgWallpaperPlayer(bomb).isValid());

    const int levels = 1'000'000;
    QByteArray deep = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    deep += QByteArrayLiteral("<g>").repeated(levels) + QByteArrayLiteral("</g>").repeated(levels) + "</svg>";
    EXPECT_EQ(SvgTree::parse(deep).root(), nullptr);
    // The flat renderer must turn the same document away with a null image, since it can be called
    // without a player.
    EXPECT_TRUE(SvgWallpaperPlayer::renderFlat(deep, QSize(20, 20), 0).isNull());
    // Animation elements inside animation elements go out with them.
    const QByteArray nested = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
<rect width="20" height="20" fill="#00f"><animate attributeName="opacity" from="1" to="0" dur="2s">
<animate attributeName="x" from="0" to="5" dur="1s"><set attributeName="y" to="1"/></animate></animate></rect></svg>)");
    // Stripping changes the tree in place. Of the six elements only the svg and the rect remain;
    // the four animation elements go, including those held by another animation.
    SvgTree stripped = SvgTree::parse(nested);
    SvgAnimations::strip(stripped);
    EXPECT_EQ(stripped.elements().size(), 2);
    EXPECT_FALSE(SvgWallpaperPlayer::renderFlat(nested, QSize(20, 20), 0.5).isNull());

    // Elements past the bound: too large to show; up to it, fine.
    const auto crowd = [](int count) {
        // The root svg counts too, so a crowd of n shapes makes n + 1 elements.
        return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">")
            + QByteArrayLiteral("<rect/>").repeated(count) + "</svg>";
    };
    bool tooLarge = false;
    // As many shapes as the bound, plus the root, is one element too many; one shape fewer, below,
    // lands exactly on the bound and must parse.
    EXPECT_EQ(SvgTree::parse(crowd(SvgTree::kMaxElements), &tooLarge).root(), nullptr);
    EXPECT_TRUE(tooLarge);
    EXPECT_NE(SvgTree::parse(crowd(SvgTree::kMaxElements - 1), &tooLarge).root(), nullptr);
    // The flag was left true by the refused document, so a parse that succeeds has to clear it.
    EXPECT_FALSE(tooLarge);

    // A hundred nested groups must still parse, so that the depth bound doesn't turn away ordinary
    // drawings.
    QByteArray fine = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    fine += QByteArrayLiteral("<g>").repeated(100) + QByteArrayLiteral("</g>").repeated(100) + "</svg>";
    EXPECT_NE(SvgTree::parse(fine).root(), nullptr);
}
