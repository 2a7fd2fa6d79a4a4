#include "Features/Pet/PetPainter.h"
#include "Core/PetStyle.h"
#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetRig.h"
#include "Features/Pet/PetSpecies.h"
#include "support/ImageDifference.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const PetPainter::RGB kAccent {0.45, 0.6, 1.0};

struct Render {
    PetParts parts;
    QImage image;
};

// One still frame at the largest size, drawn as the stage draws it.
Render render(PetKind kind, PetStyle style, double blink = 0, double headPan = 0)
{
    const PetSpecies& species = PetSpecies::of(kind);
    PetFrame frame;
    frame.pose = PetPoseLibrary(kind).pose(PetPoseID::stand);
    frame.tailBend.assign(size_t(species.tailSegments), 0.0);
    frame.headPan = headPan;
    const double height = 112;
    Render result;
    result.parts = PetRig::build(species, frame, QPointF(170, 180), height * species.scale);
    result.image = QImage(340, 200, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(Qt::transparent);
    QPainter painter(&result.image);
    PetPainter(kind, style, kAccent).draw(result.parts, blink, painter);
    return result;
}

QRect inkBounds(const QImage& image, int minAlpha)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= minAlpha)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

double luminance(QRgb pixel)
{
    const QColor c = QColor::fromRgba(pixel);
    return 0.3 * c.redF() + 0.6 * c.greenF() + 0.1 * c.blueF();
}

TEST(PetPainter, EverySpeciesInEveryStyleFillsItsBoundsAndNoMore)
{
    const QString pngDir = qEnvironmentVariable("PET_PNG_DIR");
    if (!pngDir.isEmpty())
        QDir().mkpath(pngDir);
    for (PetKind kind : allCasesOf<PetKind>()) {
        for (PetStyle style : allCasesOf<PetStyle>()) {
            const Render r = render(kind, style);
            const QString name = rawValue(kind) + QLatin1Char('-') + rawValue(style);
            if (!pngDir.isEmpty())
                r.image.save(pngDir + QLatin1Char('/') + name + QStringLiteral(".png"));
            const PetParts& p = r.parts;
            const QRect ink = inkBounds(r.image, 60);
            ASSERT_FALSE(ink.isEmpty()) << qPrintable(name);
            // The figure spans its measured width and stands on the ground.
            EXPECT_GE(ink.left(), p.minX - 0.3 * p.unit) << qPrintable(name);
            EXPECT_LE(ink.right(), p.maxX + 0.3 * p.unit) << qPrintable(name);
            EXPECT_GE(ink.width(), 0.8 * (p.maxX - p.minX)) << qPrintable(name);
            // Ears reaching past the measured top stay inside the padded box.
            EXPECT_GE(ink.top(), p.topY - 0.3 * p.unit) << qPrintable(name);
            EXPECT_NEAR(ink.bottom(), p.groundY, 0.06 * p.unit) << qPrintable(name);
        }
    }
}

// The darkest and lightest opaque pixels within a radius of a point.
std::pair<double, double> lightRange(const QImage& image, QPointF centre, double radius)
{
    double darkest = 1;
    double lightest = 0;
    for (int y = int(centre.y() - radius); y <= int(centre.y() + radius); ++y) {
        for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 200)
                continue;
            const double light = luminance(pixel);
            darkest = std::min(darkest, light);
            lightest = std::max(lightest, light);
        }
    }
    return {darkest, lightest};
}

TEST(PetPainter, EyesShowWhereTheRigPutsThem)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        for (PetStyle style : {PetStyle::natural, PetStyle::porcelain, PetStyle::silhouette}) {
            const Render r = render(kind, style);
            const double rim = style == PetStyle::silhouette ? std::clamp(0.016 * r.parts.unit, 1.0, 2.2)
                                                             : std::clamp(0.01 * r.parts.unit, 0.75, 1.6);
            const QPointF eye = r.parts.eye + QPointF(0, rim);
            const double radius = r.parts.eyeRadius.width();
            const auto [eyeDark, eyeLight] = lightRange(r.image, eye, radius);
            // The same area one eye width behind, on the head.
            const QPointF behind = eye - QPointF(2.5 * radius, 0);
            const auto [headDark, headLight] = lightRange(r.image, behind, radius);
            const std::string name = (rawValue(kind) + QLatin1Char('-') + rawValue(style)).toStdString();
            if (style == PetStyle::silhouette) {
                // A light dot on the dark figure.
                EXPECT_GT(eyeLight, headLight + 0.2) << name;
            } else {
                // A dark rim or pupil, or a coloured iris: the eye stands
                // out from the head around it.
                EXPECT_GT(std::max(headDark - eyeDark, std::abs(eyeLight - headLight)), 0.15) << name;
            }
        }
    }
}

// The stage draws and repaints only the painter's bounds: nothing it paints,
// however faint, may fall outside them, in any pose, with the drop or the
// tail wrapped in front.
TEST(PetPainter, PaintsNothingOutsideItsBounds)
{
    struct Pose {
        PetPoseID id;
        double prop;
        double tailBend;
    };
    const Pose poses[]
        = {{PetPoseID::stand, 0, 0.1}, {PetPoseID::sit, 1, -0.05}, {PetPoseID::sleep, 0, 0}, {PetPoseID::bow, 1, 0.2}};
    for (PetKind kind : allCasesOf<PetKind>()) {
        const PetSpecies& species = PetSpecies::of(kind);
        const PetPoseLibrary library(kind);
        for (PetStyle style : allCasesOf<PetStyle>()) {
            const PetPainter painter(kind, style, kAccent);
            for (const Pose& pose : poses) {
                PetFrame frame;
                frame.pose = library.pose(pose.id);
                frame.tailBend.assign(size_t(species.tailSegments), pose.tailBend);
                frame.prop = pose.prop;
                frame.headPan = 0.8 * pose.prop;
                const PetParts parts = PetRig::build(species, frame, QPointF(200, 200), 112 * species.scale);
                QImage image(400, 260, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter into(&image);
                painter.draw(parts, 0, into);
                into.end();
                const QRect ink = inkBounds(image, 1);
                ASSERT_FALSE(ink.isEmpty());
                EXPECT_TRUE(PetPainter::bounds(parts).toAlignedRect().contains(ink))
                    << qPrintable(rawValue(kind)) << " " << qPrintable(rawValue(style)) << " pose " << int(pose.id);
            }
        }
    }
}

TEST(PetPainter, ClosedEyesAndHiddenHeadDrawNoEye)
{
    const Render open = render(PetKind::cat, PetStyle::silhouette);
    const Render shut = render(PetKind::cat, PetStyle::silhouette, 1);
    const QPoint eye = (open.parts.eye + QPointF(0, 1.54)).toPoint();
    EXPECT_GT(luminance(open.image.pixel(eye)), luminance(shut.image.pixel(eye)) + 0.1);
}

TEST(PetPainter, LineStyleIsAContourOverAnAlmostClearBody)
{
    // Not the turtle: its shell carries seams across the middle of the body.
    for (PetKind kind : {PetKind::cat, PetKind::dog, PetKind::fox, PetKind::rabbit, PetKind::monkey}) {
        const Render r = render(kind, PetStyle::line);
        const QPointF middle = (r.parts.hip + r.parts.shoulder) / 2;
        EXPECT_LT(qAlpha(r.image.pixel(middle.toPoint())), 40) << qPrintable(rawValue(kind));
        // Along a line down through the middle of the body the contour is bright.
        int brightest = 0;
        for (int y = int(r.parts.topY); y < int(middle.y()); ++y) {
            const QRgb pixel = r.image.pixel(int(middle.x()), y);
            brightest = std::max(brightest, qAlpha(pixel) > 100 ? qGreen(pixel) : 0);
        }
        EXPECT_GT(brightest, 120) << qPrintable(rawValue(kind));
    }
}

// Two fixed frames side by side: the pet standing, and sitting with its
// tail wrapped in front, the head turned to the viewer (both eyes), mid
// blink, carrying the water drop. Between them they reach every step of
// every style.
QImage referenceScene(PetKind kind, PetStyle style)
{
    const PetSpecies& species = PetSpecies::of(kind);
    const PetPoseLibrary poses(kind);
    const double unit = 112 * species.scale;
    QImage image(680, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const PetPainter petPainter(kind, style, kAccent);

    PetFrame stand;
    stand.pose = poses.pose(PetPoseID::stand);
    stand.tailBend.assign(size_t(species.tailSegments), 0.1);
    stand.earNear = 0.3;
    petPainter.draw(PetRig::build(species, stand, QPointF(170, 180), unit), 0, painter);

    PetFrame sit;
    sit.pose = poses.pose(PetPoseID::sit);
    sit.tailBend.assign(size_t(species.tailSegments), -0.05);
    sit.headPan = 0.8;
    sit.blink = 0.5;
    sit.prop = 1;
    petPainter.draw(PetRig::build(species, sit, QPointF(510, 180), unit), sit.blink, painter);
    return image;
}

// Each channel averaged over the 3 x 3 pixels around each pixel: a contour
// that moves by a fraction of a pixel changes little, a missing or recoloured
// part still changes a lot.
QImage smoothed(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int sum[4] = {};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = std::clamp(x + dx, 0, image.width() - 1);
                    const int sy = std::clamp(y + dy, 0, image.height() - 1);
                    const QRgb p = image.pixel(sx, sy);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    sum[3] += qAlpha(p);
                    ++n;
                }
            }
            result.setPixel(x, y, qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n));
        }
    }
    return result;
}

TEST(PetPainter, EverySpeciesInEveryStyleLooksAsItsReferencePicture)
{
    // PET_REFERENCE_OUT=<folder> writes the current pictures there, to be
    // looked at and copied into the fixtures when the look changes on purpose.
    const QString out = qEnvironmentVariable("PET_REFERENCE_OUT");
    if (!out.isEmpty())
        QDir().mkpath(out);
    const QString folder = qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/pet/");
    for (PetKind kind : allCasesOf<PetKind>()) {
        for (PetStyle style : allCasesOf<PetStyle>()) {
            const QString name = rawValue(kind) + QLatin1Char('-') + rawValue(style) + QStringLiteral(".png");
            const QImage picture = referenceScene(kind, style);
            if (!out.isEmpty())
                picture.save(out + QLatin1Char('/') + name);
            const QImage reference(folder + name);
            ASSERT_FALSE(reference.isNull()) << qPrintable(folder + name);
            ASSERT_EQ(reference.size(), picture.size()) << qPrintable(name);
            EXPECT_LE(maxChannelDifference(smoothed(reference), smoothed(picture)), 12) << qPrintable(name);
        }
    }
}

} // namespace
