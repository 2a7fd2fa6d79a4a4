// A raster kept in a smaller form must answer every question about its
// pixels as its whole image did.
#include "Render/BakedRaster.h"
#include "support/CrestPath.h"
#include "support/GradientRaster.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<BakedRaster> baked(const QRectF& rect, const std::function<void(QPainter&)>& paint)
{
    return BakedRaster::bake(rect, QTransform(), QRect(-1000, -1000, 4000, 4000), paint);
}

TEST(BakedRaster, KeptAsOneColumnARasterOfUniformRowsAnswersAsItsWholeImage)
{
    auto raster = verticalGradientRaster();
    const QImage whole = raster->image().copy();
    const QRect rect = raster->rect();
    const QRect probes[] = {
        QRect(10, 40, 64, 30), // inside, opaque
        QRect(3, 40, 20, 20), // over the antialiased left side
        QRect(120, 40, 25, 10), // over the right side
        QRect(40, 30, 64, 20), // across the top of the opaque rows
        QRect(30, 60, 90, 10),
    };
    std::vector<bool> opaque;
    std::vector<BakedRaster::Stats> stats;
    for (const QRect& probe : probes) {
        opaque.push_back(raster->opaqueOver(probe, QPoint()));
        stats.push_back(raster->statsOver(probe, QPoint()));
    }
    ASSERT_TRUE(opaque[0]);
    ASSERT_FALSE(opaque[1]);

    raster->keepUniformRows();
    ASSERT_TRUE(raster->uniformRows().isNarrow());
    EXPECT_LT(raster->bytes(), whole.sizeInBytes() / 10);
    EXPECT_EQ(raster->rect(), rect);
    EXPECT_EQ(raster->colourImage(), whole);
    for (size_t i = 0; i < std::size(probes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raster->opaqueOver(probes[i], QPoint()), opaque[i]);
        const BakedRaster::Stats now = raster->statsOver(probes[i], QPoint());
        EXPECT_EQ(now.maxValue, stats[i].maxValue);
        EXPECT_EQ(now.slopeX, stats[i].slopeX);
        EXPECT_EQ(now.slopeY, stats[i].slopeY);
        EXPECT_EQ(now.stepsX, stats[i].stepsX);
        EXPECT_EQ(now.stepsY, stats[i].stepsY);
    }
}

TEST(BakedRaster, ARasterWhoseRowsVaryStaysWhole)
{
    const struct {
        const char* name;
        std::function<void(QPainter&)> paint;
    } cases[] = {
        {"a disc", [](QPainter& painter) { painter.setBrush(Qt::black), painter.drawEllipse(QRectF(0, 0, 80, 60)); }},
        {"a diagonal gradient",
            [](QPainter& painter) {
                QLinearGradient gradient(0, 0, 80, 60);
                gradient.setColorAt(0, Qt::white);
                gradient.setColorAt(1, Qt::darkBlue);
                painter.fillRect(QRectF(0, 0, 80, 60), gradient);
            }},
        {"a dot in the middle of uniform rows",
            [](QPainter& painter) {
                painter.fillRect(QRectF(0, 0, 80, 60), Qt::darkBlue);
                painter.fillRect(QRectF(20, 30, 1, 1), Qt::white);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto raster = baked(QRectF(0, 0, 80, 60), c.paint);
        const qint64 bytes = raster->bytes();
        raster->keepUniformRows();
        EXPECT_FALSE(raster->uniformRows().isNarrow());
        EXPECT_EQ(raster->bytes(), bytes);
    }
}

} // namespace

TEST(BakedRaster, ItsRunsCoverEveryPaintedPixelOnceFromTheTopDown)
{
    // Compositing a raster stops at the first run below what it draws, so
    // the runs must come in the order of their first rows.
    auto raster = baked(QRectF(0, 0, 200, 160), [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(2.5, 0, 20, 150), QColor(255, 255, 255)); // tall, on the left
        painter.fillRect(QRectF(150, 3, 40, 12), QColor(20, 90, 200, 160)); // short, top right
        painter.setBrush(QColor(200, 40, 40, 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(60.3, 70.6, 70, 50)); // lower, in the middle
        painter.fillRect(QRectF(100, 140, 90, 9), QColor(0, 0, 0)); // at the bottom
    });
    ASSERT_FALSE(raster->isEmpty());
    const std::vector<BakedRaster::Run>& runs = raster->runs();
    ASSERT_GT(runs.size(), 3u);
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_LE(runs[i - 1].rect.top(), runs[i].rect.top()) << "run " << i;
    const QImage image = raster->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int holding = int(std::count_if(
                runs.begin(), runs.end(), [&](const BakedRaster::Run& run) { return run.rect.contains(x, y); }));
            EXPECT_LE(holding, 1) << x << "," << y;
            if (qAlpha(image.pixel(x, y)) > 0) {
                ASSERT_EQ(holding, 1) << "painted pixel " << x << "," << y << " outside every run";
            }
        }
    }
}

// A wave's crest moved: painted again only about the crest, the raster
// holds what baking the new wave whole holds, pixel for pixel; where the
// new wave no longer fits what the raster covers, or comes through another
// transform, it is left as it was.
TEST(BakedRaster, PaintedAgainOnlyWhereItChangedItHoldsWhatAWholeBakeHolds)
{
    const auto wave = [](double crest) { return crestPath(200, 120, 60, crest); };
    const auto painter = [](const QPainterPath& path) {
        return [path](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, QColor(16, 32, 64, 200));
        };
    };
    // The lowest crest's box, with room to rise into.
    const QRect room(-2, 20, 204, 102);
    const QRect limit(-1000, -1000, 4000, 4000);
    const auto pixelAt = [](const BakedRaster& raster, const QPoint& p) -> quint32 {
        const QPoint local = p - raster.origin();
        const QImage& image = raster.image();
        return image.rect().contains(local) ? image.pixel(local) : 0u;
    };
    struct Case {
        const char* name;
        double crest;
        QTransform transform;
        bool taken;
    };
    const Case cases[] = {
        {"crest risen within the room", 30, QTransform(), true},
        {"crest risen beyond it", 10, QTransform(), false},
        {"through another transform", 30, QTransform::fromTranslate(1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto raster = BakedRaster::bake(QRectF(0, 20, 200, 100), QTransform(), limit, painter(wave(40)), room);
        const QImage before = raster->image().copy();
        const quint64 serial = raster->serial();
        // The crest's band: every pixel the curve passes over, old or new.
        const std::vector<QRect> areas {QRect(-2, int(c.crest) - 2, 204, 64 - int(c.crest))};
        const QRect extent = wave(c.crest).controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        EXPECT_EQ(raster->patch(areas, c.transform, extent, painter(wave(c.crest))), c.taken);
        if (!c.taken) {
            EXPECT_EQ(raster->image(), before);
            EXPECT_EQ(raster->serial(), serial);
            continue;
        }
        EXPECT_NE(raster->serial(), serial); // nothing measured of the old pixels is taken for the new
        auto whole = BakedRaster::bake(QRectF(0, 10, 200, 110), QTransform(), limit, painter(wave(c.crest)), room);
        int differing = 0;
        for (int y = room.top(); y <= room.bottom(); ++y) {
            for (int x = room.left(); x <= room.right(); ++x)
                differing += pixelAt(*raster, QPoint(x, y)) != pixelAt(*whole, QPoint(x, y));
        }
        EXPECT_EQ(differing, 0);
        // Every painted pixel still lies in a run.
        int outside = 0;
        for (int y = room.top(); y <= room.bottom(); ++y) {
            for (int x = room.left(); x <= room.right(); ++x) {
                const bool held = std::any_of(raster->runs().begin(), raster->runs().end(),
                    [&](const BakedRaster::Run& run) { return run.rect.contains(QPoint(x, y) - raster->origin()); });
                outside += pixelAt(*raster, QPoint(x, y)) != 0 && !held;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}
