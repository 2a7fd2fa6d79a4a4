// The compositor's savings: what counts as a change, where a frame is
// drawn again, what lies under opaque pieces, what particle sheets cost.
#include "FramedLayer.h"
#include "Render/BasicAnimation.h"
#include "Render/CompositorPlan.h"
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/LayerRenderer.h"
#include "Render/ReplicatorLayer.h"
#include "Render/ShapeLayer.h"
#include "support/BenchScenes.h"
#include "support/CrestPath.h"
#include "support/ImageDifference.h"
#include "support/TreePicture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

void animate(Layer& layer, KeyPath keyPath, double from, double to, double seconds)
{
    auto animation = std::make_shared<BasicAnimation>(keyPath, from, to);
    animation->setDuration(seconds);
    layer.addAnimation(animation, QStringLiteral("wp.") + keyPath.text());
}

std::shared_ptr<Layer> animatedSquare(KeyPath keyPath, double from, double to, double seconds)
{
    auto root = framed<Layer>(QRectF(0, 0, 100, 60));
    root->setBackgroundColor(QColor(20, 30, 60));
    auto square = framed<Layer>(QRectF(20, 20, 20, 20));
    square->setBackgroundColor(Qt::white);
    animate(*square, keyPath, from, to, seconds);
    root->addSublayer(square);
    return root;
}

// Frames at 30 per second from 0 to `seconds`, kept and redrawn where
// damaged; the number of frames that drew anything.
int framesDrawn(LayerRenderer& renderer, QImage& frame, double seconds)
{
    int drawn = 0;
    QPainter painter(&frame);
    for (int i = 0; i <= int(seconds * 30); ++i) {
        const double t = i / 30.0;
        const QRegion damage = renderer.damage(t, QTransform(), frame.rect());
        drawn += i > 0 && !damage.isEmpty();
        renderer.render(painter, t, damage);
    }
    return drawn;
}

// A fill fading from top to bottom, as a light shaft.
std::shared_ptr<GradientLayer> verticalGradient(const QRectF& frame, const QColor& top, const QColor& bottom)
{
    auto gradient = framed<GradientLayer>(frame);
    gradient->setColors({top, bottom});
    gradient->setStartPoint(QPointF(0.5, 0));
    gradient->setEndPoint(QPointF(0.5, 1));
    return gradient;
}

// A round glow filling frame, `alpha` at its middle and clear at its rim.
std::shared_ptr<GradientLayer> warmGlow(const QRectF& frame, int alpha)
{
    auto glow = framed<GradientLayer>(frame);
    glow->setType(GradientLayer::Type::radial);
    glow->setStartPoint(QPointF(0.5, 0.5));
    glow->setEndPoint(QPointF(1, 1));
    glow->setColors({QColor(255, 208, 138, alpha), QColor(255, 208, 138, 0)});
    return glow;
}

// Frames at 30 per second up to frame `last`, kept and redrawn where
// damaged; the pixels drawn after the first.
double areaDrawn(LayerRenderer& renderer, QImage& frame, int last)
{
    double area = 0;
    QPainter painter(&frame);
    for (int i = 0; i <= last; ++i) {
        const double t = i / 30.0;
        const QRegion damage = renderer.damage(t, QTransform(), frame.rect());
        for (const QRect& rect : damage)
            area += i > 0 ? double(rect.width()) * rect.height() : 0.0;
        renderer.render(painter, t, damage);
    }
    return area;
}

// A layer that counts how often its content is drawn.
class CountingLayer : public Layer
{
public:
    void drawContent(QPainter& painter, const LayerPresentation& state) const override
    {
        ++draws;
        Layer::drawContent(painter, state);
    }
    bool contentChanges() const override { return true; }
    mutable int draws = 0;
};

} // namespace

TEST(FrameCompositor, AChangeCountsOnceItWouldMoveAPixelByAColourStep)
{
    struct Case {
        const char* name;
        KeyPath keyPath;
        double from, to, seconds;
        double threshold;
        int most; // frames drawn in 3 s, at most
        int least;
    };
    const Case cases[] = {
        // 0.1 of opacity over 30 s is 0.85 levels a second: a frame now and then.
        {"slow fade", "opacity", 1.0, 0.9, 30, LayerRenderer::defaultThreshold, 5, 2},
        {"slow fade, every change", "opacity", 1.0, 0.9, 30, 0, 90, 90},
        // A sharp edge moving a tenth of a pixel a frame shows every move.
        {"sharp edge creeping", "position.x", 30.0, 39.0, 30, LayerRenderer::defaultThreshold, 90, 90},
    };
    for (const Case& c : cases) {
        LayerRenderer renderer(animatedSquare(c.keyPath, c.from, c.to, c.seconds));
        renderer.setChangeThreshold(c.threshold);
        QImage frame(100, 60, QImage::Format_ARGB32_Premultiplied);
        const int drawn = framesDrawn(renderer, frame, 3.0);
        EXPECT_LE(drawn, c.most) << c.name;
        EXPECT_GE(drawn, c.least) << c.name;

        // Whatever was skipped, the kept frame is within a colour step of
        // the exact picture.
        LayerRenderer exact(animatedSquare(c.keyPath, c.from, c.to, c.seconds));
        QImage reference(100, 60, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        QPainter painter(&reference);
        exact.render(painter, 3.0);
        EXPECT_LE(std::abs(qRed(frame.pixel(30, 30)) - qRed(reference.pixel(30, 30))), 1) << c.name;
    }
}

// A faint fill cut by a sharp outline (a light shaft): what a fade or a
// creep of the whole can change is bounded by the fill's own values, not
// by the outline's full-strength edge.
TEST(FrameCompositor, AFaintMaskedFillIsRedrawnByWhatItCanChange)
{
    struct Case {
        const char* name;
        KeyPath keyPath;
        double from, to, seconds;
        double most; // the shaft's area redrawn in 3 s, at most this many times
    };
    const Case cases[] = {
        // Half its opacity in 30 s: under a twentieth of a level a frame.
        {"slow fade", "opacity", 1.0, 0.5, 30, 12},
        // A 250th of a pixel a frame: a tenth of a level at its edges.
        {"slow creep", "position.x", 40.0, 43.6, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 160, 120));
        root->setBackgroundColor(QColor(10, 30, 60));
        auto shaft = verticalGradient(QRectF(40, 0, 80, 120), QColor(190, 230, 255, 30), QColor(160, 210, 245, 10));
        auto outline = framed<ShapeLayer>(QRectF(0, 0, 80, 120));
        QPainterPath wedge;
        wedge.moveTo(30, 0);
        wedge.lineTo(50, 0);
        wedge.lineTo(75, 120);
        wedge.lineTo(5, 120);
        wedge.closeSubpath();
        outline->setPath(wedge);
        outline->setFillColor(Qt::black);
        shaft->setMask(outline);
        animate(*shaft, c.keyPath, c.from, c.to, c.seconds);
        root->addSublayer(shaft);

        LayerRenderer renderer(root);
        QImage frame(160, 120, QImage::Format_ARGB32_Premultiplied);
        EXPECT_LE(areaDrawn(renderer, frame, 90) / (80.0 * 120.0), c.most);
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 3.0, false)), 2);
    }
}

// A piece that only moves changes pixels only about its steps: a vertical
// gradient sliding sideways about its two sides, not across its rows.
// Where it also fades, the fade is drawn once it adds up.
TEST(FrameCompositor, AMoveIsDrawnAgainOnlyAboutTheStepsItMoves)
{
    struct Case {
        const char* name;
        KeyPath keyPath;
        double from, to;
        bool fades;
        double most; // of its bounds drawn again per frame, at most
        double least;
    };
    const Case cases[] = {
        {"sliding sideways", "position.x", 64, 73, false, 0.4, 0.05},
        {"sliding sideways and fading", "position.x", 64, 73, true, 0.8, 0.05},
        {"sliding down its rows", "position.y", 32, 41, false, 1.2, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 256, 256));
        root->setBackgroundColor(QColor(10, 30, 60));
        auto shaft = verticalGradient(QRectF(64, 32, 128, 192), QColor(230, 240, 255, 220), QColor(120, 180, 230, 40));
        // A tenth of a pixel a frame: every frame moves its edges by a
        // colour step or more.
        animate(*shaft, c.keyPath, c.from, c.to, 3);
        if (c.fades)
            animate(*shaft, "opacity", 1.0, 0.9, 3); // a quarter of a level a frame
        root->addSublayer(shaft);

        LayerRenderer renderer(root);
        QImage frame(256, 256, QImage::Format_ARGB32_Premultiplied);
        // Until just before the animations end (and the layer is back where
        // its model puts it).
        const double perFrame = areaDrawn(renderer, frame, 85) / 85 / (128.0 * 192.0);
        EXPECT_LE(perFrame, c.most);
        EXPECT_GE(perFrame, c.least);
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 85 / 30.0, false)), 2);
    }
}

// A wave whose crest rises while its base and its flanks stay where they
// are: only the crest is drawn again, never the tiles along the still
// sides, and the picture stays the plain one. Dashes are another matter:
// they run on from side to side, so a longer crest moves them along the
// still sides too.
TEST(FrameCompositor, AMorphingOutlineIsDrawnAgainOnlyWhereItsSidesMove)
{
    const auto ridge = [](double crest) { return crestPath(512, 380, 200, crest); };
    const struct {
        const char* name;
        bool dashed;
    } cases[] = {{"filled", false}, {"stroked with dashes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 512, 384));
        root->setBackgroundColor(QColor(10, 30, 60));
        auto wave = framed<ShapeLayer>(QRectF(0, 0, 512, 384));
        wave->setPath(ridge(120));
        wave->setFillColor(QColor(30, 70, 120, 200));
        if (c.dashed) {
            wave->setStrokeColor(QColor(220, 230, 255));
            wave->setLineWidth(3);
            wave->setLineDashPattern({4, 3});
        }
        auto morph = std::make_shared<KeyframeAnimation>(KeyPath("path"));
        morph->setValues({ridge(120), ridge(100)});
        morph->setDuration(3);
        wave->addAnimation(morph, QStringLiteral("wp.path"));
        root->addSublayer(wave);

        LayerRenderer renderer(root);
        QImage frame(512, 384, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        int crestDrawn = 0;
        int baseDrawn = 0;
        for (int i = 0; i <= 85; ++i) {
            const double t = i / 30.0;
            const QRegion damage = renderer.damage(t, QTransform(), frame.rect());
            if (i > 0) {
                // Below the flanks' tops and the crest's lowest point only
                // dashes can move.
                baseDrawn += damage.intersects(QRect(0, 256, 512, 128));
                // Nor a little below the flanks' tops, in the crest's tiles.
                if (!c.dashed) {
                    EXPECT_FALSE(damage.intersects(QRect(0, 210, 512, 46))) << "frame " << i;
                }
                crestDrawn += damage.intersects(QRect(200, 120, 100, 25));
            }
            renderer.render(painter, t, damage);
        }
        painter.end();
        EXPECT_GT(crestDrawn, 40);
        if (c.dashed)
            EXPECT_GT(baseDrawn, 40);
        else
            EXPECT_EQ(baseDrawn, 0);
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 85 / 30.0, false)), 2);
    }
}

// A thin ring growing or turning (a ripple) changes the pixels about its
// outline; the empty middle and corners of its box stay as they were, also
// where the ring fades as one picture with the rest of its group.
TEST(FrameCompositor, AGrowingOrTurningRingIsDrawnAgainOnlyAboutItsOutline)
{
    struct Case {
        const char* name;
        KeyPath keyPath;
        double from, to;
        bool grouped; // a shadow under it, the two faded together
        double most; // of its box drawn again per frame, at most (counting
                     // each step of the small picture per screen pixel: 0.75)
    };
    // Drawn again across its whole box, each of them comes to 0.9 to 1.25.
    const Case cases[] = {
        {"growing", "transform.scale", 0.9, 1.0, false, 0.6},
        {"growing in a fading group", "transform.scale", 0.9, 1.0, true, 0.7},
        // The rim of a turning oval sweeps over more tiles.
        {"turning", "transform.rotation.z", 0.0, 0.2, false, 0.8},
        {"turning in a fading group", "transform.rotation.z", 0.0, 0.2, true, 0.9},
    };
    const QRectF box(32, 32, 704, 448);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 768, 512));
        root->setBackgroundColor(QColor(10, 30, 40));
        auto group = std::make_shared<Layer>();
        group->setFrame(box);
        const auto ring = [&](const QColor& colour, double width, double inset) {
            auto shape = framed<ShapeLayer>(QRectF(QPointF(), box.size()));
            QPainterPath ellipse;
            ellipse.addEllipse(QRectF(QPointF(), box.size()).adjusted(inset, inset, -inset, -inset));
            shape->setPath(ellipse);
            shape->setFillColor(QColor());
            shape->setStrokeColor(colour);
            shape->setLineWidth(width);
            group->addSublayer(shape);
        };
        if (c.grouped) {
            ring(QColor(0, 0, 0, 60), 5, 12);
            animate(*group, "opacity", 0.95, 0.55, 3);
        }
        ring(QColor(212, 255, 246, 140), 1.5, 10);
        animate(*group, c.keyPath, c.from, c.to, 3);
        root->addSublayer(group);

        LayerRenderer renderer(root);
        QImage frame(768, 512, QImage::Format_ARGB32_Premultiplied);
        const double perFrame = areaDrawn(renderer, frame, 85) / 85 / (box.width() * box.height());
        EXPECT_LE(perFrame, c.most);
        EXPECT_GE(perFrame, 0.1);
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 85 / 30.0, false)), 2);
    }
}

TEST(FrameCompositor, AGrowingRingOfFaintStrokesIsOnePicture)
{
    // A ring as a scene draws it: a bright line over a faint body and
    // shadow, the three growing together. Drawn as one picture filtered
    // through the growth it looks as the three filtered apart, and costs
    // one; strokes that show strongly through one another, or a ring shown
    // much smaller than its picture, are filtered apart.
    struct Case {
        const char* name;
        std::vector<QColor> strokes; // bottom to top
        double from; // its growth, to its full size
        int pictures; // of the ring, as the frame ends
    };
    const Case cases[] = {
        {"a bright line over faint strokes",
            {QColor(0, 0, 0, 56), QColor(159, 227, 216, 26), QColor(212, 255, 246, 140)}, 0.7, 1},
        {"two strong strokes", {QColor(20, 60, 200), QColor(212, 255, 246, 140)}, 0.7, 2},
        {"faint strokes shown small", {QColor(0, 0, 0, 56), QColor(212, 255, 246, 140)}, 0.1, 2},
    };
    const QRectF box(32, 32, 704, 448);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 768, 512));
        root->setBackgroundColor(QColor(10, 30, 40));
        auto group = std::make_shared<Layer>();
        group->setFrame(box);
        group->setContentsScale(1);
        double inset = 12;
        for (const QColor& colour : c.strokes) {
            auto shape = framed<ShapeLayer>(QRectF(QPointF(), box.size()));
            shape->setContentsScale(1);
            QPainterPath ellipse;
            ellipse.addEllipse(QRectF(QPointF(), box.size()).adjusted(inset, inset, -inset, -inset));
            shape->setPath(ellipse);
            shape->setFillColor(QColor());
            shape->setStrokeColor(colour);
            shape->setLineWidth(9 - inset / 2);
            group->addSublayer(shape);
            inset -= 4;
        }
        animate(*group, "transform.scale", c.from, c.from + 0.1, 3);
        animate(*group, "opacity", 0.95, 0.55, 3);
        root->addSublayer(group);

        LayerRenderer renderer(root);
        QImage frame(768, 512, QImage::Format_ARGB32_Premultiplied);
        areaDrawn(renderer, frame, 85);
        EXPECT_EQ(renderer.rasterCount(), 1 + c.pictures) << "the backdrop and the ring";
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 85 / 30.0, false)), 2);
    }
}

TEST(FrameCompositor, NothingBelowAnOpaquePieceIsDrawnAgain)
{
    // Vectors that change every frame lie under an opaque sky; a small
    // square moves over the sky. The hidden vectors are never drawn again.
    auto root = framed<Layer>(QRectF(0, 0, 200, 100));
    auto hidden = std::make_shared<CountingLayer>();
    hidden->setAnchorPoint(QPointF(0, 0));
    hidden->setFrame(QRectF(0, 0, 200, 100));
    hidden->setBackgroundColor(Qt::red);
    root->addSublayer(hidden);
    auto sky = framed<Layer>(QRectF(0, 0, 200, 100));
    sky->setBackgroundColor(QColor(10, 20, 40));
    root->addSublayer(sky);
    auto square = framed<Layer>(QRectF(10, 10, 10, 10));
    square->setBackgroundColor(Qt::white);
    auto move = std::make_shared<BasicAnimation>(KeyPath("position.x"), 10.0, 150.0);
    move->setDuration(2);
    square->addAnimation(move, QStringLiteral("wp.move"));
    root->addSublayer(square);

    LayerRenderer renderer(root);
    QImage frame(200, 100, QImage::Format_ARGB32_Premultiplied);
    framesDrawn(renderer, frame, 0.0); // the first frame draws everything once
    const int first = hidden->draws;
    EXPECT_GT(framesDrawn(renderer, frame, 1.0), 20);
    EXPECT_EQ(hidden->draws, first);
    EXPECT_EQ(frame.pixel(190, 90), qRgb(10, 20, 40));
}

TEST(FrameCompositor, ParticleSheetsCostWhatTheirVisibleFiguresCost)
{
    // Two double-height sheets of flakes: drawn as sprites, they need no
    // raster anywhere near the size of a sheet, and a frame redraws a small
    // part of the screen.
    const QSize size(960, 540);
    LayerRenderer renderer(BenchScenes::particleSheets(size));
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&frame);
        renderer.render(painter, 0.0, renderer.damage(0.0, QTransform(), frame.rect()));
    }
    double area = 0;
    int frames = 0;
    QPainter painter(&frame);
    for (double t = 1.0; t < 2.0; t += 1.0 / 30, ++frames) {
        const QRegion damage = renderer.damage(t, QTransform(), frame.rect());
        for (const QRect& rect : damage)
            area += double(rect.width()) * rect.height();
        renderer.render(painter, t, damage);
    }
    const double screen = double(size.width()) * size.height();
    EXPECT_LT(area / frames, 0.5 * screen);
    // The static backdrop and grain are a screen each; the sheets add
    // little beyond them.
    EXPECT_LT(renderer.rasterBytes(), qint64(3.0 * screen * 4));
}

// A gradient cut by an outline, moving: its mask is kept as alpha alone
// and, where its rows are each one colour, its fill as one column, while
// the group only moves; once the group turns both are whole again and
// still cut it right the long way.
TEST(FrameCompositor, AMovingMaskedFillKeepsLittleAndStillCutsOnceTurned)
{
    const struct {
        const char* name;
        QPointF end;
        double bytesPerPixel;
    } cases[] = {
        {"diagonal gradient: in colour, outline in alpha", QPointF(1, 1), 5.5},
        {"vertical gradient: a column, outline in alpha", QPointF(0, 1), 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 160, 120));
        auto group = framed<Layer>(QRectF(30, 20, 100, 80));
        auto fill = framed<GradientLayer>(QRectF(0, 0, 100, 80));
        fill->setColors({QColor(240, 180, 90), QColor(40, 60, 160)});
        fill->setStartPoint(QPointF(0, 0));
        fill->setEndPoint(c.end);
        fill->setContentsScale(1.0);
        auto outline = framed<ShapeLayer>(QRectF(0, 0, 100, 80));
        QPainterPath wave;
        wave.moveTo(0, 80);
        wave.cubicTo(30, 10, 60, 60, 100, 20);
        wave.lineTo(100, 80);
        wave.closeSubpath();
        outline->setPath(wave);
        outline->setFillColor(Qt::black);
        outline->setContentsScale(1.0);
        fill->setMask(outline);
        group->addSublayer(fill);
        root->addSublayer(group);
        auto slide = std::make_shared<BasicAnimation>(KeyPath("position.x"), 30.0, 37.3);
        slide->setDuration(1);
        slide->setRepeatCount(1);
        group->addAnimation(slide, QStringLiteral("wp.slide"));
        auto turn = std::make_shared<BasicAnimation>(KeyPath("transform.rotation.z"), 0.0, 0.3);
        turn->setBeginTime(1);
        turn->setDuration(1);
        group->addAnimation(turn, QStringLiteral("wp.turn"));

        LayerRenderer optimised(root);
        LayerRenderer plain(root);
        plain.setCachingEnabled(false);
        QImage kept(160, 120, QImage::Format_ARGB32_Premultiplied);
        kept.fill(Qt::transparent);
        QPainter painter(&kept);
        for (int i = 0; i <= 60; ++i) {
            const double t = i / 30.0;
            optimised.render(painter, t, optimised.damage(t, QTransform(), kept.rect()));
            if (i == 15) {
                EXPECT_LT(optimised.rasterBytes(), qint64(c.bytesPerPixel * 104 * 84));
            }
            if (i == 45) {
                // Turned: both in colour again (near eight bytes a pixel),
                // not widened at every draw.
                EXPECT_GT(optimised.rasterBytes(), qint64(6 * 104 * 84));
            }
            if (i != 15 && i != 45)
                continue;
            QImage reference(160, 120, QImage::Format_ARGB32_Premultiplied);
            reference.fill(Qt::transparent);
            QPainter referencePainter(&reference);
            plain.render(referencePainter, t);
            referencePainter.end();
            EXPECT_LE(maxChannelDifference(kept, reference), 2) << "at t = " << t;
        }
    }
}

TEST(FrameCompositor, ARoundGlowTurningAboutItsMiddleIsNoChange)
{
    struct Case {
        const char* name;
        QRectF frame; // the glow's bounds
        QPointF end; // its end point: (1, 1) reaches the bounds' edge
        QColor rim;
        bool unchanged; // turning it redraws nothing
    };
    const Case cases[] = {
        {"round, clear at its rim", QRectF(30, 20, 60, 60), QPointF(1, 1), QColor(255, 240, 200, 0), true},
        {"oval", QRectF(20, 30, 80, 40), QPointF(1, 1), QColor(255, 240, 200, 0), false},
        {"round, its rim coloured", QRectF(30, 20, 60, 60), QPointF(1, 1), QColor(255, 240, 200, 90), false},
        {"round, cut by its bounds", QRectF(30, 20, 60, 60), QPointF(1.2, 1.2), QColor(255, 240, 200, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 120, 100));
        root->setBackgroundColor(QColor(10, 30, 60));
        // The glow sits on a layer that turns about a point off the glow:
        // the glow's middle moves, and its picture must follow.
        auto turning = framed<Layer>(QRectF(0, 0, 120, 100));
        turning->setAnchorPoint(QPointF(0.2, 0.9));
        turning->setFrame(QRectF(0, 0, 120, 100));
        const auto glowIn = [&c](const QPointF& anchor) {
            auto glow = framed<GradientLayer>(c.frame);
            glow->setAnchorPoint(anchor);
            glow->setFrame(c.frame);
            glow->setType(GradientLayer::Type::radial);
            glow->setStartPoint(QPointF(0.5, 0.5));
            glow->setEndPoint(c.end);
            glow->setColors({QColor(255, 240, 200, 220), c.rim});
            return glow;
        };
        auto glow = glowIn(QPointF(0, 0));
        turning->addSublayer(glow);
        root->addSublayer(turning);
        const auto turnOver2s = [](Layer& layer, double angle) {
            layer.addAnimation(std::make_shared<BasicAnimation>(KeyPath("transform.rotation.z"), 0.0, angle),
                QStringLiteral("wp.test"));
            layer.animation(QStringLiteral("wp.test"))->setDuration(2);
        };
        turnOver2s(*turning, 0.3);

        LayerRenderer renderer(root);
        QImage frame(120, 100, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        framesDrawn(renderer, frame, 2.0);
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 2.0, false)), 3);

        // Held still at the middle, turned about the glow's own middle.
        auto still = framed<Layer>(QRectF(0, 0, 120, 100));
        still->setBackgroundColor(QColor(10, 30, 60));
        auto spun = glowIn(QPointF(0.5, 0.5));
        turnOver2s(*spun, 1.0);
        still->addSublayer(spun);
        LayerRenderer spinning(still);
        QImage picture(120, 100, QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(framesDrawn(spinning, picture, 2.0) == 0, c.unchanged);
    }
}

// A wide glow baked at a fraction of its size and drawn enlarged, as large
// glows are: filtering spreads each step between two of its pixels over
// the screen pixels between them, so creeping a pixel a frame it changes
// about as slowly as the same glow baked whole, not by a whole step of the
// small picture every frame.
TEST(FrameCompositor, AnEnlargedGlowChangesByItsStepsAsTheyLieOnTheScreen)
{
    struct Case {
        const char* name;
        double contentsScale;
        double most; // of its box drawn again per frame, at most (counting
                     // each step of the small picture per screen pixel: 0.75)
    };
    const Case cases[] = {
        {"baked whole", 1.0, 0.45},
        {"baked at a quarter", 0.25, 0.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&c] {
            auto root = framed<Layer>(QRectF(0, 0, 512, 256));
            root->setBackgroundColor(QColor(12, 14, 40));
            auto glow = warmGlow(QRectF(0, 0, 384, 192), 90);
            glow->setContentsScale(c.contentsScale);
            animate(*glow, "position.x", 192, 264, 3);
            root->addSublayer(glow);
            return root;
        };
        LayerRenderer renderer(scene());
        QImage frame(512, 256, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        const double perFrame = areaDrawn(renderer, frame, 90) / 90 / (384.0 * 192.0);
        EXPECT_LE(perFrame, c.most);
        EXPECT_GE(perFrame, 0.05);
        EXPECT_LE(maxChannelDifference(frame, treePicture(scene(), frame.size(), 3.0, false)), 2);
    }
}

// A star twinkling on a glow that creeps: the tile is drawn again for the
// star, about the star; the glow's small change waits for its own turn.
TEST(FrameCompositor, ATileDrawnAgainForOnePieceIsDrawnAboutIt)
{
    const auto scene = [] {
        auto root = framed<Layer>(QRectF(0, 0, 256, 128));
        root->setBackgroundColor(QColor(12, 14, 40));
        auto glow = warmGlow(QRectF(0, 0, 256, 128), 120);
        animate(*glow, "position.x", 128, 131, 3);
        root->addSublayer(glow);
        auto star = framed<Layer>(QRectF(100, 60, 4, 4));
        star->setBackgroundColor(Qt::white);
        animate(*star, "opacity", 1, 0.2, 3);
        root->addSublayer(star);
        return root;
    };
    LayerRenderer renderer(scene());
    QImage frame(256, 128, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    // Pixels a frame: the glow's own redraw, once its creep adds up to a
    // step, comes to about 360; the star's tiles drawn whole each time
    // would add over a thousand more.
    const double perFrame = areaDrawn(renderer, frame, 90) / 90;
    EXPECT_LE(perFrame, 1000);
    EXPECT_LE(maxChannelDifference(frame, treePicture(scene(), frame.size(), 3.0, false)), 2);
}

// Two soft glows share a plane; one fades by a tenth of a level a frame
// while a sharp square creeps over it, so the two tiles under the square
// are drawn at every frame. There the plane is drawn again only once its
// own change has added up to half a colour step, and until then it goes
// on counting from what the tiles show: the kept frame never drifts from
// the picture.
TEST(FrameCompositor, ASoftPlaneIsRedrawnOnlyOnceItsOwnChangeAddsUp)
{
    struct Case {
        const char* name;
        double threshold;
        double fade; // the glow's opacity lost in 4 s
        double creep; // the square's move in 4 s
    };
    const Case cases[] = {
        {"faint fade", LayerRenderer::defaultThreshold, 0.047, 27},
        {"faint fade, the square still", LayerRenderer::defaultThreshold, 0.047, 0},
        {"faint fade, every change", 0, 0.047, 27},
        {"fast fade", LayerRenderer::defaultThreshold, 0.8, 27},
    };
    int refreshes[std::size(cases)] = {};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 256, 128));
        root->setBackgroundColor(QColor(10, 20, 40));
        for (int i = 0; i < 2; ++i) {
            auto glow = framed<Layer>(QRectF(8 + 120 * i, 8, 120, 112));
            glow->setBackgroundColor(QColor(200, 220, 255, 250));
            glow->setRenderHint(Layer::RenderHint::soft);
            auto animation = std::make_shared<BasicAnimation>(KeyPath("opacity"), 1.0, 1.0 - c.fade * i);
            animation->setDuration(4); // not back at its start at 3 s
            glow->addAnimation(animation, QStringLiteral("wp.test"));
            root->addSublayer(glow);
        }
        auto square = framed<Layer>(QRectF(0, 60, 8, 8));
        square->setBackgroundColor(Qt::white);
        auto move = std::make_shared<BasicAnimation>(KeyPath("position.x"), 150.0, 150.0 + c.creep);
        move->setDuration(4);
        square->addAnimation(move, QStringLiteral("wp.test"));
        root->addSublayer(square);

        LayerRenderer renderer(root);
        renderer.setChangeThreshold(c.threshold);
        QImage frame(256, 128, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        framesDrawn(renderer, frame, 3.0);
        refreshes[n] = renderer.compositor().planeRefreshCount();
        // Against the same frame drawn whole at once.
        EXPECT_LE(maxChannelDifference(frame, treePicture(root, frame.size(), 3.0)), 2);
    }
    // Under the square, far fewer than one in two of its 2 x 90 tile
    // frames; with every change counted, the plane is drawn at each.
    EXPECT_LT(refreshes[0] - refreshes[1], 90) << refreshes[0] << " against " << refreshes[1];
    EXPECT_GT(refreshes[2] - refreshes[1], 180) << refreshes[2] << " against " << refreshes[1];
}

// Copies of a small picture laid edge to edge, as film grain is: drawn from
// the one copy wherever they fall on a whole-pixel grid, baked as one
// picture elsewhere, and the same picture either way, also where a piece
// moving over them has a frame redraw parts of them.
TEST(FrameCompositor, TiledCopiesOfAPictureAreDrawnFromOneCopy)
{
    struct Case {
        const char* name;
        double scale;
        double step; // between copies; a copy is 32 points wide
        bool grid; // rows of copies, or one row
        bool fromOneCopy;
    };
    const Case cases[] = {
        {"a grid", 1, 32, true, true},
        {"a grid at scale 2", 2, 32, true, true},
        {"a grid at scale 1.5, off the pixel grid", 1.5, 32, true, false},
        {"one row", 1, 32, false, true},
        {"copies apart", 1, 36, true, false},
    };
    QImage noise(32, 32, QImage::Format_ARGB32_Premultiplied);
    quint32 seed = 12345;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int a = int(seed >> 24);
            noise.setPixel(x, y, qRgba(a * int((seed >> 8) & 0xff) / 255, a / 2, a, a));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = framed<Layer>(QRectF(0, 0, 340, 240));
        root->setBackgroundColor(QColor(10, 30, 60));
        auto tile = framed<ImageLayer>(QRectF(0, 0, 32, 32));
        tile->setImage(noise);
        tile->setMagnificationFilter(ImageLayer::Filter::nearest);
        tile->setContentsScale(c.scale);
        auto row = framed<ReplicatorLayer>(QRectF(c.grid ? 0 : 3, c.grid ? 0 : 5, 9 * c.step, 32));
        row->setInstanceCount(9);
        row->setInstanceTransform(QTransform::fromTranslate(c.step, 0));
        row->addSublayer(tile);
        std::shared_ptr<Layer> tiled = row;
        if (c.grid) {
            auto grid = framed<ReplicatorLayer>(QRectF(3, 5, 9 * c.step, 6 * c.step));
            grid->setInstanceCount(6);
            grid->setInstanceTransform(QTransform::fromTranslate(0, c.step));
            grid->addSublayer(row);
            tiled = grid;
        }
        tiled->setOpacity(0.6f);
        root->addSublayer(tiled);
        auto square = framed<Layer>(QRectF(0, 30, 40, 40));
        square->setBackgroundColor(QColor(255, 255, 255, 200));
        auto across = std::make_shared<BasicAnimation>(KeyPath("position.x"), 0.0, 300.0);
        across->setDuration(1);
        square->addAnimation(across, QStringLiteral("wp.test"));
        root->addSublayer(square);

        const QTransform device = QTransform::fromScale(c.scale, c.scale);
        const QSize pixels(int(340 * c.scale), int(240 * c.scale));
        LayerRenderer optimised(root);
        QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
        kept.fill(Qt::transparent);
        for (int i = 0; i <= 21; ++i) {
            const double t = i / 30.0;
            QPainter painter(&kept);
            painter.setTransform(device);
            optimised.render(painter, t, optimised.damage(t, device, kept.rect()));
        }
        LayerRenderer plain(root);
        plain.setCachingEnabled(false);
        QImage reference(pixels, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        {
            QPainter painter(&reference);
            painter.setTransform(device);
            plain.render(painter, 21 / 30.0);
        }
        EXPECT_LE(maxChannelDifference(kept, reference), 2);

        // The background is a frame's worth; copies baked as one picture
        // add their whole area, drawn from one copy they add one copy.
        const qint64 frameBytes = qint64(pixels.width()) * pixels.height() * 4;
        const qint64 tiledBytes = qint64(9 * c.step * (c.grid ? 6 * c.step : 32) * c.scale * c.scale * 4);
        EXPECT_EQ(optimised.rasterBytes() < frameBytes + tiledBytes / 2, c.fromOneCopy) << optimised.rasterBytes();
    }
}

// A still shade under film grain stays out of the soft plane of the moving
// glows below it, as it did when it shared one picture with the grain: in
// the plane it would be enlarged over all its area at every redrawn tile.
TEST(CompositorPlan, AStillShadeBesideTiledCopiesJoinsNoSoftPlane)
{
    for (const bool grain : {false, true}) {
        SCOPED_TRACE(grain ? "with grain" : "without grain");
        auto root = framed<Layer>(QRectF(0, 0, 800, 600));
        const auto soft = [&root](const QRectF& frame) {
            auto layer = framed<GradientLayer>(frame);
            layer->setType(GradientLayer::Type::radial);
            layer->setColors({QColor(200, 220, 255, 120), QColor(200, 220, 255, 0)});
            layer->setRenderHint(Layer::RenderHint::soft);
            root->addSublayer(layer);
            return layer;
        };
        for (const QRectF& frame : {QRectF(0, 0, 600, 500), QRectF(200, 100, 600, 500)}) {
            auto breathing = std::make_shared<BasicAnimation>(KeyPath("opacity"), 0.5, 1.0);
            breathing->setDuration(10);
            soft(frame)->addAnimation(breathing, QStringLiteral("wp.test"));
        }
        soft(QRectF(0, 0, 360, 600))->setType(GradientLayer::Type::axial);
        if (grain) {
            auto tile = framed<ImageLayer>(QRectF(0, 0, 100, 100));
            QImage noise(100, 100, QImage::Format_ARGB32_Premultiplied);
            noise.fill(QColor(40, 40, 40, 40));
            tile->setImage(noise);
            auto row = framed<ReplicatorLayer>(QRectF(0, 0, 800, 100));
            row->setInstanceCount(8);
            row->setInstanceTransform(QTransform::fromTranslate(100, 0));
            row->addSublayer(tile);
            root->addSublayer(row);
        }
        CompositorPlan plan;
        plan.build(*root, QTransform());
        const Layer* glow = root->sublayers()[0].get();
        EXPECT_GE(plan.bandOf(NodeKey {glow, NodeKey::subtree, 0}), 0);
        // The shade is the root's third run: a static run of its own.
        EXPECT_EQ(plan.bandOf(NodeKey {root.get(), 2, 0}) >= 0, !grain);
    }
}
