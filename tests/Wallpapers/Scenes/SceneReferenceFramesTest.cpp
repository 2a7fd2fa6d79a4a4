// The compositor's savings must never show in these scenes: frames drawn as
// the wallpaper view draws them (kept and redrawn where damaged, changes
// below a colour step skipped, soft planes, sprites, baked transforms)
// against a plain whole-frame render of the same tree, every layer drawn at
// its own backing. At most 2 levels per channel on 99.9 % of the pixels, 6
// at any.
#include "Render/LayerRenderer.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Difference {
    int worst = 0;
    double overTwo = 0;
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

struct ReferenceCase {
    LiveWallpaperID scene;
    QSizeF size;
    double scale;
};

class SceneReferenceFrames : public ::testing::TestWithParam<ReferenceCase>
{
};

} // namespace

TEST_P(SceneReferenceFrames, OptimisedFramesMatchThePlainPicture)
{
    const ReferenceCase& c = GetParam();
    const auto root = WallpaperScenes::build(c.scene, c.size, c.scale);
    const QSize pixels = (c.size * c.scale).toSize();
    const QTransform device = QTransform::fromScale(c.scale, c.scale);

    LayerRenderer optimised(root);
    optimised.setBackground(0xff000000);
    QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
    LayerRenderer plain(root);
    plain.setCachingEnabled(false);

    // Frame by frame at 30 per second from the still time, as the view
    // draws, then a jump as after a pause; checked at several moments.
    const double start = c.scene == LiveWallpaperID::breathe ? 1003.6 : 1000.0;
    std::vector<double> times;
    for (int i = 0; i <= 90; ++i)
        times.push_back(start + i / 30.0);
    times.push_back(start + 37.3);
    times.push_back(start + 37.3 + 1.0 / 30);
    const std::vector<double> checked {start, start + 1.0, start + 3.0, start + 37.3 + 1.0 / 30};
    for (const double t : times) {
        {
            QPainter painter(&kept);
            painter.setTransform(device);
            optimised.render(painter, t, optimised.damage(t, device, kept.rect()));
        }
        if (std::find(checked.begin(), checked.end(), t) == checked.end())
            continue;
        // The plain picture is composited at 16 bits per channel, so the
        // rounding of one 8-bit blend after another (a dozen glows over one
        // another in lumen) is not taken for the picture itself.
        QImage wide(pixels, QImage::Format_RGBA64_Premultiplied);
        wide.fill(Qt::black);
        {
            QPainter painter(&wide);
            painter.setTransform(device);
            plain.render(painter, t);
        }
        const QImage reference = wide.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const Difference d = compare(kept, reference);
        EXPECT_LE(d.worst, 6) << rawValue(c.scene).toStdString() << " at t = " << t;
        EXPECT_LE(d.overTwo, 0.001) << rawValue(c.scene).toStdString() << " at t = " << t;
    }
}

const auto caseName = [](const ::testing::TestParamInfo<ReferenceCase>& info) {
    return rawValue(info.param.scene).toStdString() + (info.param.scale > 1 ? "_at_scale_2" : "");
};

INSTANTIATE_TEST_SUITE_P(FirstSceneSet, SceneReferenceFrames,
    ::testing::Values(ReferenceCase {LiveWallpaperID::aurora, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::lumen, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::breathe, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::bloom, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::bloom, QSizeF(480, 270), 2},
        ReferenceCase {LiveWallpaperID::dunes, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::fireflies, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::jellies, QSizeF(960, 540), 1},
        ReferenceCase {LiveWallpaperID::jellies, QSizeF(480, 270), 2}),
    caseName);
