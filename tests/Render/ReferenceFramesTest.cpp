// The compositor's savings must never show: frames drawn with all of them
// (kept and redrawn where damaged, changes below a colour step skipped,
// soft planes, sprites, baked transforms, occlusion) against a plain
// whole-frame render of the same tree, every layer drawn at its own
// backing. At most 2 levels per channel on 99.9 % of the pixels, 6 at any.
#include "Render/LayerRenderer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"
#include "support/BenchScenes.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Difference {
    int worst = 0;
    double overTwo = 0; // share of pixels with a channel more than 2 off
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    qint64 over = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int m = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            d.worst = std::max(d.worst, m);
            over += m > 2;
        }
    }
    d.overTwo = double(over) / (double(a.width()) * a.height());
    return d;
}

struct Scene {
    const char* name;
    QSizeF size;
    double scale;
    std::function<std::shared_ptr<Layer>(const QSizeF&, double)> build;
};

class ReferenceFrames : public ::testing::TestWithParam<Scene>
{
};

} // namespace

TEST_P(ReferenceFrames, OptimisedFramesMatchThePlainPicture)
{
    const Scene& scene = GetParam();
    const auto root = scene.build(scene.size, scene.scale);
    const QSize pixels = (scene.size * scene.scale).toSize();
    const QTransform device = QTransform::fromScale(scene.scale, scene.scale);

    LayerRenderer optimised(root);
    optimised.setBackground(0xff000000);
    QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
    LayerRenderer plain(root);
    plain.setCachingEnabled(false);

    // Frame by frame at 30 per second, as the wallpaper view draws, then a
    // jump as after a pause; checked at several moments.
    std::vector<double> times;
    for (int i = 0; i <= 120; ++i)
        times.push_back(i / 30.0);
    times.push_back(37.3);
    times.push_back(37.3 + 1.0 / 30);
    const std::vector<double> checked {0.0, 1.0, 2.5, 4.0, 37.3, 37.3 + 1.0 / 30};
    for (const double t : times) {
        {
            QPainter painter(&kept);
            painter.setTransform(device);
            optimised.render(painter, t, optimised.damage(t, device, kept.rect()));
        }
        if (std::find(checked.begin(), checked.end(), t) == checked.end())
            continue;
        // The plain picture is composited at 16 bits per channel, so the
        // rounding of one 8-bit blend after another is not taken for the
        // picture itself.
        QImage reference(pixels, QImage::Format_RGBA64_Premultiplied);
        reference.fill(Qt::black);
        {
            QPainter painter(&reference);
            painter.setTransform(device);
            plain.render(painter, t);
        }
        const Difference d = compare(kept, reference.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        EXPECT_LE(d.worst, 6) << scene.name << " at t = " << t;
        EXPECT_LE(d.overTwo, 0.001) << scene.name << " at t = " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(BenchmarkScenes, ReferenceFrames,
    ::testing::Values(Scene {"primitives", QSizeF(1920, 1080), 1.0, BenchScenes::primitives},
        Scene {"primitives small", QSizeF(960, 540), 1.0, BenchScenes::primitives},
        Scene {"primitives at scale 2", QSizeF(480, 270), 2.0, BenchScenes::primitives},
        Scene {"hundred layers", QSizeF(960, 540), 1.0, BenchScenes::hundredLayers},
        Scene {"particle sheets", QSizeF(960, 540), 1.0, BenchScenes::particleSheets}),
    [](const ::testing::TestParamInfo<Scene>& tested) {
        QString name = QString::fromUtf8(tested.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

namespace {

Scene liveScene(const char* name, LiveWallpaperID id, QSizeF size = QSizeF(960, 540), double scale = 1.0)
{
    return Scene {
        name, size, scale, [id](const QSizeF& at, double backing) { return WallpaperScenes::build(id, at, backing); }};
}

} // namespace

const auto sceneName = [](const ::testing::TestParamInfo<Scene>& tested) {
    QString name = QString::fromUtf8(tested.param.name);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toStdString();
};

INSTANTIATE_TEST_SUITE_P(Scenes, ReferenceFrames,
    ::testing::Values(liveScene("tide", LiveWallpaperID::tide), liveScene("nightfall", LiveWallpaperID::nightfall),
        liveScene("orbit", LiveWallpaperID::orbit),
        liveScene("orbit at scale 2", LiveWallpaperID::orbit, QSizeF(480, 270), 2.0),
        liveScene("snowfall", LiveWallpaperID::snowfall), liveScene("mist", LiveWallpaperID::mist),
        liveScene("rain", LiveWallpaperID::rain),
        liveScene("rain at scale 2", LiveWallpaperID::rain, QSizeF(480, 270), 2.0),
        liveScene("ripple", LiveWallpaperID::ripple), liveScene("aurora", LiveWallpaperID::aurora)),
    sceneName);
