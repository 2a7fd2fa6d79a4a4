/*
 * Builds small layer trees in code, draws them at chosen times into transparent images and reads
 * the pixels back. Single features such as fill rules, masks, dashes and replication are checked
 * at points worked out by hand, while caching is checked by comparing whole images of one mixed
 * scene. The damage tests keep one frame across draws, redraw just the region the renderer
 * reports, and compare the result with a second renderer that draws everything. A renderer carries
 * rasters and damage state from one call to the next, so the order of draws within a test matters.
 * Time is passed in as a number, so nothing waits on a clock.
 */
#include "Render/LayerRenderer.h"
#include "FramedLayer.h"
#include "Render/BasicAnimation.h"
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ReplicatorLayer.h"
#include "Render/ShapeLayer.h"
#include "Render/TileDamage.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Size is in points and scale is pixels per point: 120 x 80 at scale 2 gives a 240 x 160 image,
// with the painter scaled to match. The renderer comes in by reference because its cached rasters
// must survive from one call to the next.
QImage render(LayerRenderer& renderer, QSize size, double t, double scale = 1.0)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Clearing it makes alpha 0 mean that no layer
    // painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    renderer.render(painter, t);
    return image;
}

std::shared_ptr<Layer> canvas(QSizeF size)
{
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF(0, 0));
    root->setFrame(QRectF(QPointF(0, 0), size));
    root->setMasksToBounds(true);
    return root;
}

// Reads one device pixel, not a point; the two agree at scale 1. The position must lie inside the
// image, since QImage gives no usable value outside it.
int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(LayerRenderer, FillRuleDecidesWhetherANestedSquareIsAHole)
{
    // Two squares drawn the same way round: non-zero fills the inner one,
    // even-odd leaves it empty.
    QPainterPath path;
    path.addRect(QRectF(4, 4, 32, 32));
    // Both rectangles are added in the same direction, so (20, 20) has winding number 2. That is
    // non-zero, hence filled, but also even, hence a hole under the odd-even rule. (8, 8) is
    // inside the outer square alone and is filled either way.
    path.addRect(QRectF(14, 14, 12, 12));
    for (const auto& [rule, innerAlpha] : {std::pair {Qt::WindingFill, 255}, std::pair {Qt::OddEvenFill, 0}}) {
        auto root = canvas(QSizeF(40, 40));
        auto shape = framed<ShapeLayer>(QRectF(0, 0, 40, 40));
        shape->setPath(path);
        shape->setFillColor(Qt::red);
        shape->setFillRule(rule);
        root->addSublayer(shape);
        LayerRenderer renderer(root);
        const QImage image = render(renderer, QSize(40, 40), 0);
        EXPECT_EQ(alphaAt(image, 20, 20), innerAlpha) << int(rule);
        EXPECT_EQ(alphaAt(image, 8, 8), 255) << int(rule);
        EXPECT_EQ(alphaAt(image, 1, 1), 0) << int(rule);
    }
}

TEST(LayerRenderer, MaskShowsTheLayerOnlyWhereTheMaskIsOpaque)
{
    for (const bool animatedChild : {false, true}) {
        auto root = canvas(QSizeF(60, 60));
        auto holder = framed<Layer>(QRectF(0, 0, 60, 60));
        holder->setBackgroundColor(Qt::blue);
        auto mask = framed<ShapeLayer>(QRectF(0, 0, 60, 60));
        QPainterPath disc;
        // The disc spans 10 to 50 on both axes. (58, 30) is 28 from the centre and must be cut
        // away, while (30, 45) is 15 from it and must show.
        disc.addEllipse(QPointF(30, 30), 20, 20);
        mask->setPath(disc);
        holder->setMask(mask);
        if (animatedChild) {
            // A moving child keeps the masked group live each frame.
            auto spot = framed<Layer>(QRectF(0, 0, 60, 30));
            spot->setBackgroundColor(Qt::green);
            // At t = 1 the child has drifted 10 * 1 / 4 = 2.5 points, so it still covers x = 30.
            // It ends at y = 30, which leaves the holder's own blue at (30, 45).
            auto drift = std::make_shared<BasicAnimation>(KeyPath("transform.translation.x"), 0.0, 10.0);
            drift->setDuration(4);
            spot->addAnimation(drift, QStringLiteral("wp.transform.translation.x"));
            holder->addSublayer(spot);
        }
        root->addSublayer(holder);
        LayerRenderer renderer(root);
        const QImage image = render(renderer, QSize(60, 60), 1.0);
        EXPECT_EQ(alphaAt(image, 30, 30), 255) << animatedChild;
        EXPECT_EQ(alphaAt(image, 2, 2), 0) << animatedChild;
        EXPECT_EQ(alphaAt(image, 58, 30), 0) << animatedChild;
        const QRgb below = image.pixel(30, 45);
        EXPECT_EQ(qBlue(below), 255) << animatedChild;
        if (animatedChild) {
            EXPECT_EQ(qGreen(image.pixel(30, 20)), 255);
        }
    }
}

TEST(LayerRenderer, DashesAreMeasuredInPoints)
{
    auto root = canvas(QSizeF(60, 10));
    auto line = framed<ShapeLayer>(QRectF(0, 0, 60, 10));
    QPainterPath path;
    path.moveTo(0, 5);
    path.lineTo(60, 5);
    line->setPath(path);
    // An invalid colour stands for no fill, so the stroke alone can put alpha into the image.
    line->setFillColor(QColor());
    line->setStrokeColor(Qt::white);
    line->setLineWidth(4);
    // QPen counts dashes in pen widths, so 10 points at width 4 must reach it as 2.5. Passed on
    // unconverted, the first dash would run 40 points and x = 15 would be painted.
    line->setLineDashPattern({10, 10});
    root->addSublayer(line);
    LayerRenderer renderer(root);
    const QImage image = render(renderer, QSize(60, 10), 0);
    EXPECT_EQ(alphaAt(image, 5, 5), 255);
    EXPECT_EQ(alphaAt(image, 15, 5), 0);
    EXPECT_EQ(alphaAt(image, 25, 5), 255);
}

TEST(LayerRenderer, ReplicatorRepeatsItsSublayers)
{
    auto root = canvas(QSizeF(70, 10));
    auto row = framed<ReplicatorLayer>(QRectF(0, 0, 70, 10));
    row->setInstanceCount(3);
    // Each copy is shifted by 20 from the one before, so the 10-point cells start at 0, 20 and 40.
    row->setInstanceTransform(QTransform::fromTranslate(20, 0));
    auto cell = framed<Layer>(QRectF(0, 0, 10, 10));
    cell->setBackgroundColor(Qt::white);
    row->addSublayer(cell);
    root->addSublayer(row);
    LayerRenderer renderer(root);
    const QImage image = render(renderer, QSize(70, 10), 0);
    for (int x : {5, 25, 45})
        EXPECT_EQ(alphaAt(image, x, 5), 255) << x;
    // 15 and 35 are the gaps between copies; 65 is where a fourth copy, spanning 60 to 70, would
    // show if the count were off by one.
    for (int x : {15, 35, 65})
        EXPECT_EQ(alphaAt(image, x, 5), 0) << x;
}

// A small scene with every kind of layer: static runs, moving cached
// layers, a morphing outline, a rotating group, a mask and a reduced
// backing. Cached frames must match frames drawn as vectors.
std::shared_ptr<Layer> mixedScene()
{
    auto root = canvas(QSizeF(120, 80));
    auto sky = framed<GradientLayer>(QRectF(0, 0, 120, 80));
    sky->setColors({QColor(20, 30, 90), QColor(200, 120, 60)});
    root->addSublayer(sky);
    auto glow = framed<GradientLayer>(QRectF(20, 10, 60, 40));
    glow->setType(GradientLayer::Type::radial);
    glow->setStartPoint(QPointF(0.5, 0.5));
    glow->setEndPoint(QPointF(1, 1));
    glow->setColors({QColor(255, 255, 255, 200), QColor(255, 255, 255, 0)});
    auto pulse = std::make_shared<BasicAnimation>(KeyPath("opacity"), 1.0, 0.3);
    pulse->setDuration(3);
    // Running back again makes the full cycle 6 s, with no jump in opacity where it turns.
    pulse->setAutoreverses(true);
    glow->addAnimation(pulse, QStringLiteral("wp.opacity"));
    root->addSublayer(glow);

    auto group = framed<Layer>(QRectF(60, 30, 40, 40));
    auto spin = std::make_shared<BasicAnimation>(KeyPath("transform.rotation.z"), 0.0, 3.0);
    spin->setDuration(5);
    group->addAnimation(spin, QStringLiteral("wp.transform.rotation.z"));
    auto petal = framed<ShapeLayer>(QRectF(0, 0, 40, 40));
    QPainterPath petalPath;
    petalPath.addEllipse(QRectF(5, 12, 30, 16));
    petal->setPath(petalPath);
    petal->setFillColor(QColor(250, 180, 200));
    petal->setStrokeColor(Qt::white);
    petal->setLineWidth(1.5);
    group->addSublayer(petal);
    root->addSublayer(group);

    auto wave = framed<ShapeLayer>(QRectF(0, 0, 120, 80));
    QPainterPath low;
    low.moveTo(0, 70);
    low.cubicTo(40, 60, 80, 75, 120, 65);
    low.lineTo(120, 80);
    low.lineTo(0, 80);
    low.closeSubpath();
    QPainterPath high = low;
    // Element 0 is the moveTo, and 1 and 2 are the control points of the cubic. Moving just these
    // keeps the element count and types equal in both outlines, so each point has a partner to
    // morph towards.
    high.setElementPositionAt(1, 40, 50);
    high.setElementPositionAt(2, 80, 55);
    auto morph = std::make_shared<KeyframeAnimation>(KeyPath("path"));
    // Ending on the outline it began with lets the morph repeat without a jump.
    morph->setValues({low, high, low});
    morph->setDuration(6);
    wave->addAnimation(morph, QStringLiteral("wp.path"));
    wave->setFillColor(QColor(10, 40, 60));
    root->addSublayer(wave);

    auto masked = framed<GradientLayer>(QRectF(0, 0, 50, 30));
    masked->setColors({Qt::yellow, Qt::red});
    auto maskShape = framed<ShapeLayer>(QRectF(0, 0, 50, 30));
    QPainterPath triangle;
    triangle.moveTo(0, 30);
    triangle.lineTo(25, 0);
    triangle.lineTo(50, 30);
    triangle.closeSubpath();
    maskShape->setPath(triangle);
    masked->setMask(maskShape);
    root->addSublayer(masked);
    return root;
}

TEST(LayerRenderer, CachedFramesMatchVectorFrames)
{
    // Both renderers read the same layer objects, so a difference between the images comes from
    // how they draw and not from the scene.
    const auto scene = mixedScene();
    LayerRenderer cached(scene);
    LayerRenderer vectors(scene);
    vectors.setCachingEnabled(false);
    for (const double t : {0.0, 1.3, 4.7}) {
        const QImage a = render(cached, QSize(120, 80), t);
        const QImage b = render(vectors, QSize(120, 80), t);
        // Rasters composited with a rotation resample once: a few levels off.
        EXPECT_LE(maxChannelDifference(a, b), 48) << "t = " << t;
    }
}

TEST(LayerRenderer, StaticLayersAreRasterisedOnceAndMorphingOnesNever)
{
    const auto scene = mixedScene();
    LayerRenderer renderer(scene);
    render(renderer, QSize(120, 80), 0.0);
    const int afterFirst = renderer.rasterCount();
    // Guards the comparison below: a renderer that cached nothing would keep a count of 0 and pass
    // it.
    EXPECT_GT(afterFirst, 0);
    for (const double t : {0.5, 1.0, 2.0, 7.5})
        render(renderer, QSize(120, 80), t);
    // Moving, fading and turning layers must reuse their rasters at new times. The wave has a
    // different outline at these times, so rasterising it for each frame would raise the count.
    EXPECT_EQ(renderer.rasterCount(), afterFirst);

    // A new device scale rasterises afresh.
    render(renderer, QSize(120, 80), 0.0, 2.0);
    EXPECT_EQ(renderer.rasterCount(), afterFirst);
}

TEST(LayerRenderer, PictureDependsOnlyOnTheTime)
{
    const auto scene = mixedScene();
    LayerRenderer renderer(scene);
    const QImage first = render(renderer, QSize(120, 80), 2.25);
    // An earlier and a later time come in between, so state left by either would show up in the
    // repeat. The comparison is exact, with no tolerance.
    render(renderer, QSize(120, 80), 0.1);
    render(renderer, QSize(120, 80), 9.0);
    EXPECT_EQ(render(renderer, QSize(120, 80), 2.25), first);
}

TEST(LayerRenderer, ReducedBackingStaysSoft)
{
    // A hard edge inside a layer shown at contents scale 0.25 comes from a
    // coarse backing stretched over the layer, so it blurs over several
    // pixels.
    auto root = canvas(QSizeF(64, 8));
    auto block = framed<ShapeLayer>(QRectF(0, 0, 64, 8));
    QPainterPath half;
    half.addRect(QRectF(0, 0, 32, 8));
    block->setPath(half);
    block->setFillColor(Qt::white);
    // The 64 points are backed by 16 pixels of 4 points each, and the edge at 32 falls exactly
    // between two of them. The softness therefore comes from stretching the backing, not from a
    // half-covered pixel in it.
    block->setContentsScale(0.25);
    auto holder = framed<Layer>(QRectF(0, 0, 64, 8));
    holder->addSublayer(block);
    root->addSublayer(holder);
    LayerRenderer renderer(root);
    const QImage image = render(renderer, QSize(64, 8), 0);
    // 10 and 50 lie several backing pixels away from the edge, out of reach of the blur, so they
    // must be fully opaque and fully empty.
    EXPECT_EQ(alphaAt(image, 10, 4), 255);
    EXPECT_EQ(alphaAt(image, 50, 4), 0);
    const int edge = alphaAt(image, 32, 4);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

// A frame kept between renders and redrawn only where damage() says.
class DamagedFrames
{
public:
    // Keeps a reference to the renderer, which must outlive this object. One renderer should serve
    // one kept frame, because the damage it reports is relative to what it drew before.
    DamagedFrames(LayerRenderer& renderer, QSize size)
        : m_renderer(renderer)
        , m_frame(size, QImage::Format_ARGB32_Premultiplied)
    {
        m_frame.fill(Qt::transparent);
    }
    // Asks for the damage first, clears that region, then renders into it, and returns the region
    // so that a test can inspect it. Pixels outside it stay as earlier draws left them.
    QRegion draw(double t)
    {
        // The identity transform matches the painter below, which is not scaled, so the region is
        // already in pixels of the frame.
        const QRegion region = m_renderer.damage(t, QTransform(), m_frame.rect());
        QPainter painter(&m_frame);
        // Source mode replaces pixels. Under SourceOver, filling with transparent would change
        // nothing, and translucent layers would build up over their own earlier frames.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region)
            painter.fillRect(rect, Qt::transparent);
        // Back to blending before the layers are drawn, or a translucent layer would replace what
        // lies beneath it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_renderer.render(painter, t, region);
        return region;
    }
    const QImage& frame() const { return m_frame; }

private:
    LayerRenderer& m_renderer;
    QImage m_frame;
};

TEST(LayerRendererDamage, FramesRedrawnOnlyWhereDamagedMatchWholeFrames)
{
    auto scene = mixedScene();
    // A sheen sliding under a fixed mask, and a glow that creeps a pixel at
    // a time, so both masked and rounded placements are exercised.
    auto holder = framed<Layer>(QRectF(0, 0, 120, 80));
    auto sand = framed<ShapeLayer>(QRectF(0, 0, 120, 80));
    QPainterPath band;
    band.addRect(QRectF(0, 50, 120, 30));
    // The mask opens from y = 50 while the sheen starts at 45, so its top 5 rows stay hidden as it
    // slides by about 0.8 of a pixel per frame.
    sand->setPath(band);
    holder->setMask(sand);
    auto sheen = framed<GradientLayer>(QRectF(0, 45, 30, 30));
    sheen->setColors({QColor(255, 230, 150, 220), QColor(255, 230, 150, 0)});
    auto slide = std::make_shared<BasicAnimation>(KeyPath("position.x"), 0.0, 100.0);
    slide->setDuration(4);
    sheen->addAnimation(slide, QStringLiteral("wp.position.x"));
    holder->addSublayer(sheen);
    scene->addSublayer(holder);
    auto creeper = framed<GradientLayer>(QRectF(5, 5, 20, 20));
    creeper->setColors({QColor(120, 255, 200, 160), QColor(120, 255, 200, 40)});
    // 4 points in 10 s is about 0.013 of a pixel per frame at 30 frames a second, so the rounded
    // position stays put for many frames and then steps.
    auto creep = std::make_shared<BasicAnimation>(KeyPath("position.x"), 5.0, 9.0);
    creep->setDuration(10);
    creeper->addAnimation(creep, QStringLiteral("wp.position.x"));
    scene->addSublayer(creeper);
    // An opacity that moves less than one level of the rasteriser's alpha
    // on most frames.
    auto fader = framed<GradientLayer>(QRectF(70, 5, 40, 20));
    fader->setColors({QColor(255, 255, 255), QColor(90, 90, 255)});
    // A change of 0.05 is about 13 of 255 alpha levels spread over 40 s, or one level roughly
    // every 3 s. Such small steps must add up correctly in the kept frame.
    auto fade = std::make_shared<BasicAnimation>(KeyPath("opacity"), 0.6, 0.55);
    fade->setDuration(40);
    fader->addAnimation(fade, QStringLiteral("wp.opacity"));
    scene->addSublayer(fader);

    // Every change counted, so the kept frame is the whole one.
    LayerRenderer incremental(scene);
    incremental.setChangeThreshold(0);
    // Draws every frame in full and is not asked for damage, so it serves as the reference.
    LayerRenderer whole(scene);
    DamagedFrames frames(incremental, QSize(120, 80));
    EXPECT_EQ(frames.draw(0.0), QRegion(0, 0, 120, 80)); // nothing drawn yet: everything
    std::vector<double> times;
    for (int i = 1; i <= 90; ++i)
        times.push_back(i / 30.0);
    times.push_back(7.9); // a jump, as after a pause
    times.push_back(7.9); // the same frame again
    // An area missed in one frame stays wrong until something damages it again, so the assertion
    // stops the test at the first time that differs.
    for (const double t : times) {
        frames.draw(t);
        // A turned raster filtered under another clip starts its walk over
        // the source elsewhere: a level or two at an edge, never more.
        ASSERT_LE(maxChannelDifference(frames.frame(), render(whole, QSize(120, 80), t)), 2) << "t = " << t;
    }
}

TEST(LayerRendererDamage, DamageCoversOnlyWhatMoved)
{
    auto root = canvas(QSizeF(200, 100));
    auto sky = framed<GradientLayer>(QRectF(0, 0, 200, 100));
    sky->setColors({QColor(20, 30, 90), QColor(200, 120, 60)});
    root->addSublayer(sky);
    auto dot = framed<GradientLayer>(QRectF(10, 10, 20, 20));
    dot->setColors({Qt::white, Qt::white});
    // With the anchor at the top-left corner, position.x is the dot's left edge. It moves 100
    // points in 10 s, or 10 points a second.
    auto move = std::make_shared<BasicAnimation>(KeyPath("position.x"), 10.0, 110.0);
    move->setDuration(10);
    move->setRepeatCount(1); // then it holds its end value
    dot->addAnimation(move, QStringLiteral("wp.position.x"));
    root->addSublayer(dot);

    LayerRenderer renderer(root);
    DamagedFrames frames(renderer, QSize(200, 100));
    frames.draw(0.0);
    // 1 s later the dot has moved 10 points: its old and new squares, in
    // whole cells of the damage grid.
    const QRegion moved = frames.draw(1.0);
    // The dot covered x 10 to 30 and now covers 20 to 40, both at y 10 to 30. Together that is the
    // 30 x 20 rectangle at (10, 10).
    EXPECT_TRUE(moved.contains(QRect(10, 10, 30, 20)));
    // Taken from TileDamage so that the limits follow the grid. The checks rely on the dot's
    // reach, x = 40 and y = 30, ending within the first two tiles each way.
    const int cell = TileDamage::tileSide;
    EXPECT_FALSE(moved.intersects(QRect(2 * cell, 0, 200, 100)));
    EXPECT_FALSE(moved.intersects(QRect(0, 2 * cell, 200, 100)));
    // Past the animation's end nothing changes any more.
    frames.draw(20.0);
    // The draw at 20.0 still carries the dot from 20 to its resting place at 110, so the first
    // empty region can come only with the draw after it.
    EXPECT_TRUE(frames.draw(21.0).isEmpty());
    EXPECT_TRUE(frames.draw(21.0).isEmpty());
}

TEST(LayerRendererDamage, AWideStrokeThatMorphsIsRedrawnWhereverItReaches)
{
    // Lines a few pixels above a row of tiles, stroked wide enough to reach
    // into it: what the stroke changes there must be drawn too.
    const int row = TileDamage::tileSide;
    struct Case {
        const char* name;
        QLineF from;
        QLineF to;
        double width;
    };
    // Half the width reaches past the line: 12 / 2 - 4 = 2 pixels into the next row in the first
    // case, and 14 / 2 - 5 = 2 in the second. The bare outline stays above the row, so damage
    // worked out from it alone would miss those pixels.
    const Case cases[] = {
        {"a line growing along a tile's edge", QLineF(20, row - 4, 60, row - 4), QLineF(20, row - 4, 180, row - 4), 12},
        {"a line swinging above it", QLineF(20, row - 5, 180, row - 5), QLineF(20, row - 5, 180, row - 20), 14},
    };
    for (const Case& c : cases) {
        // The canvas is two tiles high, so the lower row holds nothing but what the stroke spills
        // into it.
        auto root = canvas(QSizeF(200, 2 * row));
        auto line = framed<ShapeLayer>(QRectF(0, 0, 200, 2 * row));
        QPainterPath from;
        from.moveTo(c.from.p1());
        from.lineTo(c.from.p2());
        QPainterPath to;
        to.moveTo(c.to.p1());
        to.lineTo(c.to.p2());
        line->setPath(from);
        line->setFillColor(QColor());
        line->setStrokeColor(Qt::white);
        line->setLineWidth(c.width);
        // Flat caps end the stroke exactly at the line's end points, so its reach beyond the
        // outline is half the width across the line and nothing along it.
        line->setLineCap(Qt::FlatCap);
        auto morph = std::make_shared<KeyframeAnimation>(KeyPath("path"));
        morph->setValues({from, to});
        morph->setDuration(2);
        morph->setRepeatCount(1);
        line->addAnimation(morph, QStringLiteral("wp.path"));
        root->addSublayer(line);

        LayerRenderer kept(root);
        LayerRenderer whole(root);
        DamagedFrames frames(kept, QSize(200, 2 * row));
        // Runs to 2.5 s, half a second past the end of the morph, so the settled outline is
        // compared as well.
        for (int i = 0; i <= 75; ++i) {
            const double t = i / 30.0;
            frames.draw(t);
            ASSERT_LE(maxChannelDifference(frames.frame(), render(whole, QSize(200, 2 * row), t)), 6)
                << c.name << ", t = " << t;
        }
    }
}

TEST(LayerRendererDamage, EverythingIsDamagedWhenThePlacementChanges)
{
    const auto scene = mixedScene();
    LayerRenderer renderer(scene);
    DamagedFrames frames(renderer, QSize(120, 80));
    frames.draw(0.0);
    // The time is the same as in the draw before, so the new transform and area alone must cause
    // the full damage.
    EXPECT_EQ(renderer.damage(0.0, QTransform::fromScale(2, 2), QRect(0, 0, 240, 160)), QRegion(0, 0, 240, 160));
    // Drops what the renderer knows of earlier frames, so even the time and placement already
    // drawn must come back as wholly damaged.
    renderer.invalidate();
    EXPECT_EQ(renderer.damage(0.0, QTransform(), QRect(0, 0, 120, 80)), QRegion(0, 0, 120, 80));
}
