// What every scene must keep: the same tree for the same seed and size, the
// layers and animations its builder is meant to make, exactly the draws it
// is meant to take, and loops that wrap without a visible jump.
#include "SceneTreeSupport.h"

#include "Render/BasicAnimation.h"
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/LayerRenderer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"
#include "Wallpapers/Scenes/BloomScene.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

const LiveWallpaperID firstSet[] = {LiveWallpaperID::aurora, LiveWallpaperID::lumen, LiveWallpaperID::breathe,
    LiveWallpaperID::bloom, LiveWallpaperID::dunes, LiveWallpaperID::fireflies, LiveWallpaperID::jellies};

const std::vector<LiveWallpaperID>& allScenes()
{
    return allCasesOf<LiveWallpaperID>();
}

// The root child holding a scene's star field, whose make-up is random.
std::vector<size_t> starField(LiveWallpaperID id)
{
    switch (id) {
    case LiveWallpaperID::aurora:
    case LiveWallpaperID::fireflies:
        return {2};
    case LiveWallpaperID::tide:
        return {1};
    case LiveWallpaperID::nightfall:
    case LiveWallpaperID::orbit:
        return {4};
    default:
        return {};
    }
}

// A build on a canvas the test keeps, so the generator's end state shows.
struct Built {
    std::shared_ptr<Layer> root;
    quint64 seed = 0;
    quint64 draws = 0;
    double detail = 1;
};

Built buildScene(LiveWallpaperID id, const QSizeF& size, double scale = 1, std::optional<quint64> seed = {})
{
    WallpaperCanvas canvas(size, scale, seed.value_or(WallpaperScenes::seed(id)));
    const quint64 start = canvas.rng().state;
    WallpaperScenes::builder(id)(canvas);
    return {canvas.root(), start, SceneTree::drawsBetween(start, canvas.rng().state), canvas.detail()};
}

const Layer& child(const Layer& layer, size_t index)
{
    return *layer.sublayers().at(index);
}

long long roundHalfAway(double x)
{
    return std::llround(x);
}

quint64 branchDraws(const Layer& branch, const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    const auto limb = BloomScene::curve({QPointF(1.03 * w, 0), QPointF(0.92 * w, 0.1 * h), QPointF(0.8 * w, 0.14 * h),
        QPointF(0.68 * w, 0.2 * h), QPointF(0.6 * w, 0.21 * h)});
    quint64 anchors = 12;
    for (size_t i = 0; i < limb.size(); ++i)
        anchors += (i % 3 == 1 && limb[i].x() < w);
    const auto& buds = dynamic_cast<const ShapeLayer&>(child(branch, 5)).path();
    const auto& centres = dynamic_cast<const ShapeLayer&>(child(branch, 10)).path();
    return anchors + 4 * quint64(SceneTree::subpaths(buds)) + 6 * quint64(SceneTree::subpaths(centres));
}

// The draw budget of each scene, worked out from its layers.
quint64 expectedDraws(LiveWallpaperID id, const Layer& root, const QSizeF& size, double detail)
{
    switch (id) {
    case LiveWallpaperID::aurora:
        return SceneTree::starDraws(child(root, 2), std::max(roundHalfAway(300 * detail), 24LL), true) + 2 * 129;
    case LiveWallpaperID::lumen:
        return 8 * 12;
    case LiveWallpaperID::breathe:
        return 3 * quint64(std::max(roundHalfAway(60 * detail), 14LL));
    case LiveWallpaperID::bloom: {
        const quint64 petals = quint64(std::max(6LL, roundHalfAway(18 * detail)));
        return 4 * 7 + 3 * 129 + branchDraws(child(root, 13), size) + 13 * petals;
    }
    case LiveWallpaperID::dunes:
        return 3 * 3 + 4 * (4 + 3 + 3 + 2 + 2);
    case LiveWallpaperID::fireflies: {
        const quint64 first = quint64(std::max(6LL, roundHalfAway(22 * detail)));
        const quint64 second = quint64(std::max(6LL, roundHalfAway(12 * detail)));
        const Layer& near = child(root, 9 + first);
        return SceneTree::starDraws(child(root, 2), std::max(roundHalfAway(70 * detail), 24LL), false)
            + SceneTree::forestDraws(child(root, 5)) + 2 + SceneTree::forestDraws(child(root, 7)) + 2
            + SceneTree::forestDraws(near) + 17 * (first + second);
    }
    case LiveWallpaperID::jellies: {
        const quint64 fine = quint64(std::max(16LL, roundHalfAway(120 * detail)));
        const quint64 large = quint64(std::max(16LL, roundHalfAway(40 * detail)));
        const quint64 jellies = detail < 0.5 ? 4 : 5;
        return 45 + (3 * fine + 2) + 6 * jellies + (3 * large + 2);
    }
    default:
        return 0;
    }
}

} // namespace

TEST(Scenes, SameSeedAndSizeGiveIdenticalTrees)
{
    for (const LiveWallpaperID id : allScenes()) {
        for (const QSizeF size : {QSizeF(1920, 1080), QSizeF(700, 900)}) {
            const Built a = buildScene(id, size);
            const Built b = buildScene(id, size);
            EXPECT_EQ(SceneTree::fingerprint(*a.root), SceneTree::fingerprint(*b.root)) << rawValue(id).toStdString();
            EXPECT_EQ(a.draws, b.draws);
            // The catalogue builds the same tree as a canvas of the scene's seed.
            const auto catalogued = WallpaperScenes::build(id, size, 1);
            EXPECT_EQ(SceneTree::fingerprint(*catalogued), SceneTree::fingerprint(*a.root));
        }
        // Another seed is another picture.
        const Built other = buildScene(id, QSizeF(1920, 1080), 1, WallpaperScenes::seed(id) + 1);
        EXPECT_NE(SceneTree::fingerprint(*other.root), SceneTree::fingerprint(*buildScene(id, QSizeF(1920, 1080)).root))
            << rawValue(id).toStdString();
    }
}

TEST(Scenes, LayersAndAnimationsAreTheOnesTheBuildersMake)
{
    struct Case {
        LiveWallpaperID id;
        QSizeF size;
        size_t rootChildren;
        SceneTree::Stats expected; // star fields left out
    };
    // 1440 x 900 has detail 1; 640 x 400 has detail 0.44 (fewer petals,
    // fireflies and motes, and the fifth jellyfish left out).
    const Case cases[] = {
        {LiveWallpaperID::aurora, QSizeF(1440, 900), 10, {22, 2, 4, 10, 1, 16, 0}},
        {LiveWallpaperID::aurora, QSizeF(640, 400), 10, {22, 2, 4, 10, 1, 16, 0}},
        {LiveWallpaperID::lumen, QSizeF(1440, 900), 11, {14, 0, 10, 1, 0, 16, 0}},
        {LiveWallpaperID::breathe, QSizeF(1440, 900), 10, {38, 10, 15, 1, 0, 27, 24}},
        {LiveWallpaperID::breathe, QSizeF(640, 400), 10, {38, 10, 15, 1, 0, 27, 24}},
        {LiveWallpaperID::bloom, QSizeF(1440, 900), 16 + 18, {88, 34, 13, 1, 3, 80, 0}},
        {LiveWallpaperID::bloom, QSizeF(640, 400), 16 + 8, {58, 24, 13, 1, 3, 40, 0}},
        {LiveWallpaperID::dunes, QSizeF(1440, 900), 26, {40, 20, 12, 1, 7, 12, 0}},
        {LiveWallpaperID::fireflies, QSizeF(1440, 900), 13 + 22 + 12, {84, 6, 74, 1, 1, 71, 0}},
        {LiveWallpaperID::fireflies, QSizeF(640, 400), 13 + 10 + 6, {48, 6, 38, 1, 1, 35, 0}},
        {LiveWallpaperID::jellies, QSizeF(1440, 900), 16, {61, 22, 18, 1, 5, 65, 0}},
        {LiveWallpaperID::jellies, QSizeF(640, 400), 15, {53, 19, 16, 1, 5, 55, 0}},
        // Tide: 16 band layers with a filled wave and a crest each, five
        // glint batches; 8 rolls, 8 bobs, 4 drifts, 5 flickers and 2 glows.
        {LiveWallpaperID::tide, QSizeF(1440, 900), 27, {62, 22, 20, 1, 9, 27, 0}},
        // Nightfall: band, dust, two meteors of three layers, four ridges
        // (one with a rim light), three mist banks.
        {LiveWallpaperID::nightfall, QSizeF(1440, 900), 17, {27, 6, 14, 2, 4, 10, 0}},
        // Orbit: six rings and three masked sweeps on one plane, the sun,
        // six planets with a core each.
        {LiveWallpaperID::orbit, QSizeF(1440, 900), 17, {41, 10, 23, 1, 4, 11, 0}},
        // Snowfall: four hills (three rims), two pine stands, the cabin's
        // four layers, two sheets of two layers and 16 near flakes.
        {LiveWallpaperID::snowfall, QSizeF(1440, 900), 38, {48, 15, 27, 1, 5, 39, 0}},
        {LiveWallpaperID::snowfall, QSizeF(640, 400), 29, {39, 15, 18, 1, 5, 21, 0}},
        // Mist: three ridges, their mirrors in the masked reflection, five
        // bands of three blobs, the glints.
        {LiveWallpaperID::mist, QSizeF(1440, 900), 27, {34, 7, 22, 1, 1, 33, 0}},
        // Rain: 11 lights with reflections, 34 rings, two sheets.
        {LiveWallpaperID::rain, QSizeF(1440, 900), 65, {68, 37, 27, 1, 0, 104, 0}},
        {LiveWallpaperID::rain, QSizeF(640, 400), 34, {37, 18, 15, 1, 0, 48, 0}},
        // Ripple: three koi (13, 14 and 13 layers), ten ring groups of
        // three strokes, four pads, the first with its flower.
        {LiveWallpaperID::ripple, QSizeF(1440, 900), 26, {143, 87, 29, 1, 21, 63, 0}},
    };
    for (const Case& c : cases) {
        const std::string name = rawValue(c.id).toStdString() + " " + std::to_string(int(c.size.width()));
        const Built built = buildScene(c.id, c.size);
        ASSERT_EQ(built.root->sublayers().size(), c.rootChildren) << name;
        const SceneTree::Stats s = SceneTree::stats(*built.root, starField(c.id));
        EXPECT_EQ(s.layers, c.expected.layers) << name;
        EXPECT_EQ(s.shapes, c.expected.shapes) << name;
        EXPECT_EQ(s.gradients, c.expected.gradients) << name;
        EXPECT_EQ(s.images, c.expected.images) << name;
        EXPECT_EQ(s.masks, c.expected.masks) << name;
        EXPECT_EQ(s.animations, c.expected.animations) << name;
        EXPECT_EQ(s.breaths, c.expected.breaths) << name;
    }
}

TEST(Scenes, EachTakesExactlyItsDrawBudget)
{
    for (const LiveWallpaperID id : firstSet) {
        for (const QSizeF size : {QSizeF(1440, 900), QSizeF(1920, 1080), QSizeF(640, 400), QSizeF(6016, 3384)}) {
            const Built built = buildScene(id, size);
            EXPECT_EQ(built.draws, expectedDraws(id, *built.root, size, built.detail))
                << rawValue(id).toStdString() << " " << size.width();
        }
    }
}

namespace {

bool nearlyEqual(const AnimationValue& a, const AnimationValue& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* x = std::get_if<double>(&a))
        return std::abs(*x - std::get<double>(b)) < 1e-9;
    if (const auto* p = std::get_if<QPointF>(&a)) {
        const QPointF d = *p - std::get<QPointF>(b);
        return std::abs(d.x()) < 1e-9 && std::abs(d.y()) < 1e-9;
    }
    const auto& pa = std::get<QPainterPath>(a);
    const auto& pb = std::get<QPainterPath>(b);
    if (pa.elementCount() != pb.elementCount())
        return false;
    for (int i = 0; i < pa.elementCount(); ++i) {
        if (pa.elementAt(i).type != pb.elementAt(i).type || std::abs(pa.elementAt(i).x - pb.elementAt(i).x) > 1e-9
            || std::abs(pa.elementAt(i).y - pb.elementAt(i).y) > 1e-9)
            return false;
    }
    return true;
}

// Hidden at the wrap: the layer or one above it fades from 0 and back to 0
// on the same clock.
bool hiddenAtWrap(const Layer& layer, const Animation& animation)
{
    for (const Layer* l = &layer; l; l = l->superlayer()) {
        for (const auto& [key, other] : l->animations()) {
            const auto* fade = dynamic_cast<const KeyframeAnimation*>(other.get());
            if (!fade || fade->keyPath() != "opacity" || fade->values().empty())
                continue;
            if (fade->duration() == animation.duration() && fade->beginTime() == animation.beginTime()
                && std::get<double>(fade->values().front()) == 0 && std::get<double>(fade->values().back()) == 0)
                return true;
        }
    }
    return false;
}

// A sheet that holds its figures twice, `offset` apart, looks the same
// moved by the offset.
bool doubledSheet(const Layer& layer, double offset)
{
    const auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
    if (!shape)
        return false;
    const auto polygons = shape->path().toSubpathPolygons();
    std::vector<QPointF> centres;
    for (const auto& polygon : polygons)
        centres.push_back(polygon.boundingRect().center());
    const double d = std::abs(offset);
    size_t upper = 0;
    for (const QPointF& c : centres) {
        if (c.y() < d) {
            ++upper;
            continue;
        }
        const bool twin = std::any_of(centres.begin(), centres.end(),
            [&](const QPointF& o) { return std::abs(o.x() - c.x()) < 1e-6 && std::abs(o.y() - (c.y() - d)) < 1e-6; });
        if (!twin)
            return false;
    }
    return upper * 2 == centres.size();
}

// The child indexes leading from the root to the layer (empty when the
// layer hangs outside the sublayer tree, as a mask does).
std::vector<size_t> indexPath(const Layer& root, const Layer& layer)
{
    std::vector<size_t> path;
    for (const Layer* l = &layer; l != &root; l = l->superlayer()) {
        const Layer* parent = l->superlayer();
        if (!parent)
            return {};
        const auto& children = parent->sublayers();
        const auto found = std::find_if(children.begin(), children.end(), [l](const auto& c) { return c.get() == l; });
        if (found == children.end())
            return {};
        path.insert(path.begin(), size_t(found - children.begin()));
    }
    return path;
}

// Drawn alone, the root child that holds the animated layer looks the same
// just before the animation's cycle ends as when the next one begins. The
// scene is built afresh: drawing a child alone takes it out of its tree.
int pixelsChangedAtWrap(LiveWallpaperID id, const QSizeF& size, const std::vector<size_t>& path, const QString& key)
{
    const Built built = buildScene(id, size);
    const std::shared_ptr<Layer> top = built.root->sublayers().at(path.front());
    const Layer* layer = top.get();
    for (size_t i = 1; i < path.size(); ++i)
        layer = layer->sublayers().at(path[i]).get();
    const auto animation = layer->animation(key);
    const double cycle = animation->duration();
    const double lap = animation->beginTime() + std::ceil((20 - animation->beginTime()) / cycle) * cycle;
    const auto alone = SceneTree::alone(top, size);
    const QImage before = SceneTree::render(alone, size.toSize(), lap - 1e-6);
    const QImage after = SceneTree::render(alone, size.toSize(), lap);
    return int(std::lround(SceneTree::differingShare(before, after, 24) * before.width() * before.height()));
}

} // namespace

TEST(Scenes, LoopsWrapWithoutAJump)
{
    const QSizeF size(480, 300);
    for (const LiveWallpaperID id : allScenes()) {
        const Built built = buildScene(id, size);
        int checked = 0;
        int drawn = 0;
        SceneTree::walk(*built.root, [&](const Layer& layer) {
            for (const auto& [key, animation] : layer.animations()) {
                if (animation->autoreverses())
                    continue;
                ++checked;
                const AnimationValue start = animation->valueAtProgress(0);
                const AnimationValue end = animation->valueAtProgress(1);
                if (nearlyEqual(start, end) || hiddenAtWrap(layer, *animation))
                    continue;
                if (animation->keyPath() == "transform.rotation.z") {
                    const double turn = std::get<double>(end) - std::get<double>(start);
                    EXPECT_NEAR(std::remainder(turn, 2 * std::numbers::pi), 0, 1e-9) << key.toStdString();
                    continue;
                }
                if (animation->keyPath() == "transform.translation.y"
                    && doubledSheet(layer, std::get<double>(end) - std::get<double>(start)))
                    continue;
                // Whatever else moves from one place to another (a wave
                // rolled by its wavelength, a sheet fallen by a screen, a
                // flake gone below the edge) must look the same on screen.
                const auto path = indexPath(*built.root, layer);
                ASSERT_FALSE(path.empty()) << rawValue(id).toStdString() << ": " << key.toStdString();
                ++drawn;
                // Not a pixel may change: a flake that stops one radius short
                // of leaving shows only a few.
                EXPECT_LE(pixelsChangedAtWrap(id, size, path, key), 1)
                    << rawValue(id).toStdString() << ": " << key.toStdString() << " jumps at its wrap (layer "
                    << path.front() << ")";
            }
        });
        // Every animation of the mist reverses, so it has nothing to wrap.
        if (id != LiveWallpaperID::mist) {
            EXPECT_GT(checked, 0) << rawValue(id).toStdString();
        }
        // The waves' rolls and the near flakes' falls are only seen on screen.
        if (id == LiveWallpaperID::tide || id == LiveWallpaperID::snowfall) {
            EXPECT_GT(drawn, 0) << rawValue(id).toStdString();
        }
    }
}

// The rising mote sheets loop seamlessly: the visible window shows the same
// picture at the start of the rise and at its end.
TEST(Scenes, MoteSheetsLookTheSameAtBothEndsOfTheRise)
{
    const QSizeF size(480, 300);
    const Built built = buildScene(LiveWallpaperID::jellies, size);
    for (const size_t index : {size_t(7), built.root->sublayers().size() - 3}) {
        const Layer& container = child(*built.root, index);
        const auto& sheet = dynamic_cast<const ShapeLayer&>(child(container, 0));
        auto draw = [&](double offset) {
            QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(sheet.fillColor());
            painter.translate(0, offset);
            painter.drawPath(sheet.path());
            return image;
        };
        const QImage start = draw(0);
        const QImage end = draw(-size.height());
        // Motes cut by the window's top and bottom edge (a few pixels) have
        // no copy beyond them; everything between must match.
        int differing = 0;
        for (int y = 3; y < start.height() - 3; ++y) {
            for (int x = 0; x < start.width(); ++x)
                differing += qAlpha(start.pixel(x, y)) != qAlpha(end.pixel(x, y));
        }
        EXPECT_EQ(differing, 0) << index;
    }
}

// The renderer keeps these scenes cheap only where they say what their
// layers are: every large glow and gradient soft, the curtains and light
// shafts soft, every field of many small dots drawn as sprites, and small
// bright moving glows (the fireflies) at full resolution.
TEST(Scenes, SoftContentAndParticleFieldsAreMarked)
{
    struct Case {
        LiveWallpaperID id;
        int softImages;
        int softMaskedGradients;
        int spriteSheets; // star groups, dust and mote sheets
        int sharpGlows;
    };
    const Case cases[] = {
        {LiveWallpaperID::aurora, 9, 0, 6, 0},
        {LiveWallpaperID::lumen, 0, 0, 0, 0},
        {LiveWallpaperID::breathe, 0, 0, 1, 0},
        {LiveWallpaperID::bloom, 0, 0, 0, 0},
        {LiveWallpaperID::dunes, 0, 0, 0, 0},
        {LiveWallpaperID::fireflies, 0, 0, 6, 2 * (22 + 12)},
        {LiveWallpaperID::jellies, 0, 5, 2, 0},
    };
    for (const Case& c : cases) {
        const Built built = buildScene(c.id, QSizeF(1440, 900));
        int softImages = 0;
        int softMasked = 0;
        int sprites = 0;
        int sharpGlows = 0;
        SceneTree::walk(*built.root, [&](const Layer& layer) {
            const bool soft = layer.renderHint() == Layer::RenderHint::soft;
            if (dynamic_cast<const GradientLayer*>(&layer)) {
                // Open gradients are soft when large; clipped ones (hills,
                // dunes, the sun disc, the petal discs) keep a crisp outline.
                const bool clipped = layer.mask() || layer.masksToBounds();
                const QSizeF size = layer.bounds().size();
                if (!clipped && std::max(size.width(), size.height()) >= 100) {
                    EXPECT_TRUE(soft) << rawValue(c.id).toStdString();
                }
                softMasked += clipped && soft;
                sharpGlows += !clipped && !soft;
            } else if (dynamic_cast<const ImageLayer*>(&layer)) {
                softImages += soft;
            }
            sprites += layer.renderHint() == Layer::RenderHint::sprites;
        });
        EXPECT_EQ(softImages, c.softImages) << rawValue(c.id).toStdString();
        EXPECT_EQ(softMasked, c.softMaskedGradients) << rawValue(c.id).toStdString();
        EXPECT_EQ(sprites, c.spriteSheets) << rawValue(c.id).toStdString();
        EXPECT_EQ(sharpGlows, c.sharpGlows) << rawValue(c.id).toStdString();
    }
}
