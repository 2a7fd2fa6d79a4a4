// The GPU picture of a layer tree against the reference painter: the
// scene graph's frame is read back from an offscreen render and held to
// the plain picture of the same tree at the same moment. It catches a
// wrong anchor, drawing order, opacity, group fade, mask or clip. Runs
// where OpenGL does (the virtual desktop's llvmpipe); elsewhere it skips.
#include "Render/BasicAnimation.h"
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/LayerRenderer.h"
#include "Render/ReplicatorLayer.h"
#include "Render/SceneGraph/SceneMirror.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Difference {
    double mean = 0; // levels per channel, over every pixel
    double overFour = 0; // share of pixels with a channel more than 4 off
    int worst = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    qint64 over = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = std::abs(qRed(p[x]) - qRed(q[x]));
            const int dg = std::abs(qGreen(p[x]) - qGreen(q[x]));
            const int db = std::abs(qBlue(p[x]) - qBlue(q[x]));
            const int m = std::max({dr, dg, db});
            sum += (dr + dg + db) / 3.0;
            d.worst = std::max(d.worst, m);
            over += m > 4;
        }
    }
    const double count = double(a.width()) * a.height();
    d.mean = sum / count;
    d.overFour = double(over) / count;
    return d;
}

// The plain picture over black, composited at 16 bits per channel.
QImage reference(const std::shared_ptr<Layer>& root, QSize pixels, double scale, double t)
{
    LayerRenderer plain(root);
    plain.setCachingEnabled(false);
    QImage picture(pixels, QImage::Format_RGBA64_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setTransform(QTransform::fromScale(scale, scale));
    plain.render(painter, t);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A Qt Quick surface, never shown:
// rendered offscreen and read back.
class OffscreenStage
{
public:
    explicit OffscreenStage(QSize pixels)
    {
        m_widget.setClearColor(Qt::black);
        m_widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
        m_widget.resize(pixels);
        m_stage = new QQuickItem;
        m_widget.setContent(QUrl(), nullptr, m_stage);
        // Made as a window would be, but never mapped.
        m_widget.setAttribute(Qt::WA_DontShowOnScreen);
        m_widget.show();
    }

    QQuickItem* root() { return m_stage; }
    QQmlEngine& engine() { return *m_widget.engine(); }
    QImage render() { return m_widget.grabFramebuffer().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

private:
    QQuickWidget m_widget;
    QQuickItem* m_stage = nullptr;
};

bool openGLAvailable()
{
    QOpenGLContext context;
    return context.create();
}

QImage gpuPicture(const std::shared_ptr<Layer>& root, QSize pixels, double t)
{
    OffscreenStage stage(pixels);
    SceneMirror mirror(root, stage.root(), stage.engine(), 1.0, t);
    mirror.advance(t);
    return stage.render();
}

// The GPU frame at t within a level on average of the reference, and at
// most overFour of its pixels more than 4 levels off.
void expectMatchesReference(
    const std::shared_ptr<Layer>& root, QSize pixels, double t, double overFour, const std::string& name)
{
    const QImage gpu = gpuPicture(root, pixels, t);
    ASSERT_FALSE(gpu.isNull()) << name;
    const Difference d = compare(gpu, reference(root, pixels, 1.0, t));
    EXPECT_LE(d.mean, 1.0) << name << " at t = " << t;
    EXPECT_LE(d.overFour, overFour) << name << " at t = " << t;
}

template <typename T> std::shared_ptr<T> framed(const QRectF& frame)
{
    auto layer = std::make_shared<T>();
    layer->setAnchorPoint(QPointF(0, 0));
    layer->setFrame(frame);
    layer->setContentsScale(1);
    return layer;
}

// A path animated through the given outlines, back and forth.
void morph(ShapeLayer& shape, std::vector<QPainterPath> outlines, double seconds = 4)
{
    auto animation = std::make_shared<KeyframeAnimation>(KeyPath("path"));
    std::vector<AnimationValue> values(outlines.begin(), outlines.end());
    values.push_back(outlines.front());
    animation->setValues(std::move(values));
    animation->setDuration(seconds);
    shape.addAnimation(animation, QStringLiteral("wp.morph"));
}

void drift(Layer& layer, KeyPath keyPath, double from, double to, double seconds = 7)
{
    auto animation = std::make_shared<BasicAnimation>(keyPath, from, to);
    animation->setDuration(seconds);
    layer.addAnimation(animation, QStringLiteral("wp.") + keyPath.text());
}

} // namespace

class SceneGraphFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!openGLAvailable())
            GTEST_SKIP() << "no OpenGL here";
    }
};

namespace {

// The share of pixels that may differ by more than 4 levels. The
// reference draws a layer shown smaller than its backing as vectors at
// that size; the GPU filters its texture down. Where a scene shrinks thin
// outlines a long way (ripple's rings start at 3 % of their size), their
// edges differ; elsewhere the differences are the edges of slanted or
// part-pixel textures.
double allowedOverFour(LiveWallpaperID id)
{
    return id == LiveWallpaperID::ripple ? 0.025 : 0.0075;
}

} // namespace

TEST_F(SceneGraphFrames, EveryScenesGpuFrameMatchesTheReferencePicture)
{
    const QSize pixels(640, 360);
    for (const LiveWallpaperID id : allCasesOf<LiveWallpaperID>()) {
        const auto root = WallpaperScenes::build(id, QSizeF(pixels), 1.0);
        for (const double t : {0.0, 7.3, 41.9}) {
            expectMatchesReference(root, pixels, t, allowedOverFour(id), rawValue(id).toStdString());
        }
    }
}

TEST_F(SceneGraphFrames, SmallTreesMeanWhatTheyMeanOnTheProcessor)
{
    // Each tree shows one rule of the layer model; the GPU frame must
    // agree with the reference at moments where the rule shows.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Layer>()> build;
    };
    const Case cases[] = {
        {"a square turning about an anchor at its corner",
            [] {
                auto square = framed<Layer>(QRectF(40, 30, 40, 24));
                square->setAnchorPoint(QPointF(1, 1));
                square->setPosition(QPointF(80, 54));
                square->setBackgroundColor(QColor(120, 220, 255));
                drift(*square, "transform.rotation.z", 0.0, 1.4);
                return square;
            }},
        {"a half-faded group of overlapping squares that move",
            [] {
                auto group = framed<Layer>(QRectF(10, 10, 100, 40));
                group->setOpacity(0.5);
                const QColor colors[] = {Qt::red, Qt::blue};
                for (int i = 0; i < 2; ++i) {
                    auto square = framed<Layer>(QRectF(25.0 * i, 0, 40, 40));
                    square->setBackgroundColor(colors[i]);
                    drift(*square, "transform.translation.x", 0.0, 12.0);
                    group->addSublayer(square);
                }
                return group;
            }},
        {"a faded layer whose sublayers fade one by one",
            [] {
                auto group = framed<Layer>(QRectF(10, 10, 100, 40));
                group->setOpacity(0.5);
                group->setAllowsGroupOpacity(false);
                for (int i = 0; i < 2; ++i) {
                    auto square = framed<Layer>(QRectF(25.0 * i, 0, 40, 40));
                    square->setBackgroundColor(i ? Qt::blue : Qt::red);
                    group->addSublayer(square);
                }
                return group;
            }},
        {"a conic gradient",
            [] {
                auto conic = framed<GradientLayer>(QRectF(20, 5, 80, 80));
                conic->setType(GradientLayer::Type::conic);
                conic->setStartPoint(QPointF(0.5, 0.5));
                conic->setEndPoint(QPointF(1, 0.5));
                conic->setColors({Qt::black, Qt::white});
                return conic;
            }},
        {"a glow moving under the mask of a ring",
            [] {
                auto holder = framed<Layer>(QRectF(0, 0, 160, 90));
                auto glow = framed<GradientLayer>(QRectF(20, 10, 70, 70));
                glow->setType(GradientLayer::Type::radial);
                glow->setStartPoint(QPointF(0.5, 0.5));
                glow->setEndPoint(QPointF(1, 1));
                glow->setColors({QColor(255, 210, 140), QColor(255, 210, 140, 0)});
                drift(*glow, "position.x", 20.0, 70.0);
                holder->addSublayer(glow);
                auto ring = framed<ShapeLayer>(QRectF(0, 0, 160, 90));
                QPainterPath path;
                path.addEllipse(QPointF(80, 45), 38, 38);
                ring->setPath(path);
                ring->setFillColor(QColor());
                ring->setStrokeColor(Qt::black);
                ring->setLineWidth(9);
                holder->setMask(ring);
                return holder;
            }},
        {"a rounded clip",
            [] {
                auto card = framed<Layer>(QRectF(30, 15, 90, 60));
                card->setMasksToBounds(true);
                card->setCornerRadius(18);
                auto fill = framed<Layer>(QRectF(-10, -10, 120, 90));
                fill->setBackgroundColor(QColor(250, 190, 90));
                card->addSublayer(fill);
                return card;
            }},
        {"a small image enlarged with nearest-pixel filtering",
            [] {
                QImage checker(4, 4, QImage::Format_ARGB32_Premultiplied);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        checker.setPixel(x, y, (x + y) % 2 ? qRgb(240, 240, 240) : qRgb(30, 60, 200));
                auto image = framed<ImageLayer>(QRectF(40, 10, 64, 64));
                image->setImage(checker);
                image->setMagnificationFilter(ImageLayer::Filter::nearest);
                return image;
            }},
        {"a replicated dot",
            [] {
                auto row = framed<ReplicatorLayer>(QRectF(0, 0, 160, 90));
                row->setInstanceCount(6);
                row->setInstanceTransform(QTransform::fromTranslate(24, 9));
                auto dot = framed<ShapeLayer>(QRectF(8, 8, 20, 20));
                QPainterPath path;
                path.addEllipse(QPointF(10, 10), 7.3, 7.3);
                dot->setPath(path);
                dot->setFillColor(QColor(230, 240, 255, 200));
                row->addSublayer(dot);
                return std::shared_ptr<Layer>(row);
            }},
    };
    const QSize pixels(160, 90);
    for (const Case& c : cases) {
        auto root = framed<Layer>(QRectF(0, 0, 160, 90));
        root->addSublayer(c.build());
        for (const double t : {0.0, 2.3, 5.1}) {
            // Edges at a fraction of a pixel or slanted are smoothed by
            // filtering on the GPU, by coverage in the reference.
            expectMatchesReference(root, pixels, t, 0.0125, c.name);
        }
    }
}

TEST_F(SceneGraphFrames, AGroupFadeShowsNoChildThroughAnother)
{
    // Red under blue in a half-faded group: composited first and faded
    // after, the overlap is half-faded blue with no red in it. Still, the
    // group is drawn once as one texture; moving, it is composited
    // offscreen every frame.
    for (const bool moving : {false, true}) {
        auto root = framed<Layer>(QRectF(0, 0, 80, 20));
        auto group = framed<Layer>(QRectF(0, 0, 80, 20));
        group->setOpacity(0.5);
        root->addSublayer(group);
        for (int i = 0; i < 2; ++i) {
            auto square = framed<Layer>(QRectF(20.0 * i, 0, 30, 20));
            square->setBackgroundColor(i ? Qt::blue : Qt::red);
            if (moving) // at whole points at t = 0 and t = 7
                drift(*square, "transform.translation.y", 0.0, 0.0);
            group->addSublayer(square);
        }
        const QImage gpu = gpuPicture(root, QSize(80, 20), 0);
        ASSERT_FALSE(gpu.isNull());
        const QRgb overlap = gpu.pixel(25, 10);
        EXPECT_LE(qRed(overlap), 2) << (moving ? "moving" : "still");
        EXPECT_NEAR(qBlue(overlap), 128, 3) << (moving ? "moving" : "still");
        EXPECT_NEAR(qRed(gpu.pixel(5, 10)), 128, 3) << (moving ? "moving" : "still");
    }
}

namespace {

// A faded grid of copies of one 16 px tile, stepped by `step` points: edge
// to edge at 16, overlapping below.
std::shared_ptr<Layer> fadedTiles(double step)
{
    QImage noise(16, 16, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y * 7) % 256));
    auto tile = framed<ImageLayer>(QRectF(0, 0, 16, 16));
    tile->setImage(noise);
    auto row = framed<ReplicatorLayer>(QRectF(0, 0, 160, 16));
    row->setInstanceCount(10);
    row->setInstanceTransform(QTransform::fromTranslate(step, 0));
    row->addSublayer(tile);
    auto grid = framed<ReplicatorLayer>(QRectF(0, 0, 160, 90));
    grid->setInstanceCount(6);
    grid->setInstanceTransform(QTransform::fromTranslate(0, step));
    grid->addSublayer(row);
    grid->setOpacity(0.4);
    auto root = framed<Layer>(QRectF(0, 0, 160, 90));
    root->addSublayer(grid);
    return root;
}

} // namespace

TEST_F(SceneGraphFrames, FadedTilesStayTilesUnlessTheyOverlap)
{
    // Tiles laid edge to edge never cover each other, so fading each is
    // fading the whole: one small texture shown many times, not a picture
    // of the whole grid. Overlapping copies are faded as one picture, or
    // the overlaps would show darker.
    struct Case {
        double step;
        bool oneTile;
    };
    for (const Case c : {Case {16, true}, Case {12, false}}) {
        const auto root = fadedTiles(c.step);
        const QSize pixels(160, 90);
        OffscreenStage stage(pixels);
        SceneMirror mirror(root, stage.root(), stage.engine(), 1.0, 0);
        const QImage gpu = stage.render();
        ASSERT_FALSE(gpu.isNull());
        const Difference d = compare(gpu, reference(root, pixels, 1.0, 0));
        EXPECT_LE(d.mean, 1.0) << "step " << c.step;
        EXPECT_LE(d.overFour, 0.0075) << "step " << c.step;
        if (c.oneTile)
            EXPECT_EQ(mirror.uploadedPixels(), 16 * 16) << "step " << c.step << " uploads " << mirror.textureUploads();
        else
            EXPECT_GT(mirror.uploadedPixels(), 16 * 16) << "step " << c.step;
    }
}

TEST_F(SceneGraphFrames, ContentIsRasterisedAgainWhenItemsMoveToAnotherWindow)
{
    // The pictures are let go once uploaded; a window that lost the
    // textures (or another window the scene moves to) must get them made
    // again, not show the layers empty.
    auto root = framed<Layer>(QRectF(0, 0, 160, 90));
    auto disc = framed<ShapeLayer>(QRectF(30, 10, 70, 70));
    QPainterPath path;
    path.addEllipse(QPointF(35, 35), 30, 30);
    disc->setPath(path);
    disc->setFillColor(QColor(250, 190, 90));
    root->addSublayer(disc);
    root->addSublayer(fadedTiles(16));
    const QSize pixels(160, 90);
    OffscreenStage first(pixels);
    SceneMirror mirror(root, first.root(), first.engine(), 1.0, 0);
    ASSERT_FALSE(first.render().isNull());
    const int madeFirst = mirror.textureUploads();

    OffscreenStage second(pixels);
    mirror.item()->setParentItem(second.root());
    const QImage moved = second.render();
    ASSERT_FALSE(moved.isNull());
    const Difference d = compare(moved, reference(root, pixels, 1.0, 0));
    EXPECT_LE(d.mean, 1.0);
    EXPECT_LE(d.overFour, 0.0075);
    // Every picture once more, the tile still once for all its copies.
    EXPECT_EQ(mirror.textureUploads(), 2 * madeFirst);
}

TEST_F(SceneGraphFrames, ASheetOfSmallFiguresIsUploadedFigureByFigure)
{
    // Motes scattered over a sheet twice the picture's height, the sheet
    // sliding up as a scene's motes rise: shown as the reference shows them,
    // yet their textures hold the figures, not the sheet's clear area.
    const QSize pixels(160, 90);
    auto root = framed<Layer>(QRectF(0, 0, 160, 90));
    auto sheet = framed<ShapeLayer>(QRectF(0, 0, 160, 180));
    QPainterPath motes;
    for (int i = 0; i < 24; ++i)
        motes.addEllipse(QPointF(7 + 6.3 * i, 9 + 7.1 * i), 1.5 + 0.1 * (i % 4), 1.5 + 0.1 * (i % 4));
    sheet->setPath(motes);
    sheet->setFillColor(QColor(207, 234, 255, 170));
    sheet->setRenderHint(Layer::RenderHint::sprites);
    drift(*sheet, KeyPath("transform.translation.y"), 0, -90, 10);
    root->addSublayer(sheet);

    for (const double t : {0.0, 2.5, 7.0})
        expectMatchesReference(root, pixels, t, 0.0075, "mote sheet");
    OffscreenStage stage(pixels);
    SceneMirror mirror(root, stage.root(), stage.engine(), 1.0, 0);
    ASSERT_FALSE(stage.render().isNull());
    EXPECT_EQ(mirror.textureUploads(), 24) << "one texture per mote";
    // A mote and its soft edge fit in 8 x 8 pixels; the sheet is 160 x 180.
    EXPECT_LE(mirror.uploadedPixels(), 24 * 8 * 8) << "each no larger than its mote";
}

TEST_F(SceneGraphFrames, MorphingOutlinesAreDrawnFromTheirEdges)
{
    // Outlines that change every frame reach the GPU as their edges, not
    // as pictures: what they look like must still be what the reference
    // draws, with fills and pens, turned, however many curves. Where more
    // edges meet in one row than the shader holds, it is a picture again,
    // drawn as finely.
    const auto blob = [](double bulge, int lobes) {
        QPainterPath path;
        for (int k = 0; k <= 4 * lobes; ++k) {
            const double a = 2 * M_PI * k / (4 * lobes);
            const double r = 26 + (k % 2 ? bulge : -bulge);
            const QPointF p(60 + r * std::cos(a), 45 + r * std::sin(a));
            if (k == 0)
                path.moveTo(p);
            else
                path.quadTo(QPointF(60 + 1.1 * r * std::cos(a - 0.1), 45 + 1.1 * r * std::sin(a - 0.1)), p);
        }
        return path;
    };
    const auto star = [](double turn) {
        QPainterPath path;
        for (int k = 0; k < 5; ++k) {
            const double a = turn + 4 * M_PI * k / 5;
            const QPointF p(80 + 38 * std::sin(a), 45 - 38 * std::cos(a));
            if (k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        return path; // left open: the fill closes it, the pen does not
    };
    const auto wave = [](double height) {
        QPainterPath path;
        for (int k = 0; k < 600; ++k) {
            const double a = 2 * M_PI * k / 600;
            const double r = 36 + height * std::sin(12 * a);
            const QPointF p(80 + r * std::cos(a), 45 + r * std::sin(a));
            if (k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        return path;
    };
    const auto beads = [](double radius) {
        QPainterPath path;
        for (int i = 0; i < 60; ++i)
            path.addEllipse(QPointF(5 + 2.5 * i, 45), radius, radius);
        return path;
    };
    const auto strands = [](double sway) {
        QPainterPath path;
        for (int i = 0; i < 5; ++i) {
            path.moveTo(30 + 20 * i, 10);
            for (int k = 1; k <= 12; ++k)
                path.lineTo(30 + 20 * i + sway * std::sin(0.6 * k + i), 10 + 6 * k);
        }
        return path;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Layer>()> build;
        bool fromEdges = true;
    };
    const Case cases[] = {
        {"a filled and stroked blob that breathes and turns",
            [&] {
                auto shape = framed<ShapeLayer>(QRectF(20, 0, 120, 90));
                shape->setFillColor(QColor(168, 221, 247, 110));
                shape->setStrokeColor(QColor(221, 244, 255, 150));
                shape->setLineWidth(1.6);
                shape->setLineCap(Qt::RoundCap);
                shape->setLineJoin(Qt::RoundJoin);
                morph(*shape, {blob(2, 6), blob(7, 6)});
                drift(*shape, "transform.rotation.z", -0.3, 0.3);
                return shape;
            }},
        {"an even-odd star whose open outline turns",
            [&] {
                auto shape = framed<ShapeLayer>(QRectF(0, 0, 160, 90));
                shape->setFillColor(QColor(250, 200, 90));
                shape->setFillRule(Qt::OddEvenFill);
                morph(*shape, {star(0), star(0.5)});
                return shape;
            }},
        {"strands swaying under a thin round pen",
            [&] {
                auto shape = framed<ShapeLayer>(QRectF(0, 0, 160, 90));
                shape->setFillColor(QColor());
                shape->setStrokeColor(QColor(191, 230, 255, 90));
                shape->setLineWidth(1.1);
                shape->setLineCap(Qt::RoundCap);
                shape->setLineJoin(Qt::RoundJoin);
                morph(*shape, {strands(3), strands(-5)});
                drift(*shape, "position.x", 80, 83.5);
                return shape;
            }},
        {"a wavy ring of more edges than one draw holds",
            [&] {
                auto shape = framed<ShapeLayer>(QRectF(0, 0, 160, 90));
                shape->setFillColor(QColor(120, 200, 160));
                morph(*shape, {wave(2), wave(5)});
                return shape;
            }},
        {"a row of beads with more edges than the shader holds",
            [&] {
                auto shape = framed<ShapeLayer>(QRectF(0, 0, 160, 90));
                shape->setFillColor(QColor(240, 220, 255, 200));
                morph(*shape, {beads(1.1), beads(1.25)});
                return shape;
            },
            false},
    };
    const QSize pixels(160, 90);
    for (const Case& c : cases) {
        auto root = framed<Layer>(QRectF(0, 0, 160, 90));
        root->addSublayer(c.build());
        for (const double t : {0.0, 1.3, 2.9})
            expectMatchesReference(root, pixels, t, 0.0125, c.name);
        OffscreenStage stage(pixels);
        SceneMirror mirror(root, stage.root(), stage.engine(), 1.0, 0);
        for (const double t : {0.4, 0.8, 1.2}) {
            mirror.advance(t);
            ASSERT_FALSE(stage.render().isNull()) << c.name;
        }
        if (c.fromEdges)
            EXPECT_EQ(mirror.textureUploads(), 0) << c.name;
        else
            EXPECT_EQ(mirror.textureUploads(), 3) << c.name << ": a picture for each frame shown";
    }
}
