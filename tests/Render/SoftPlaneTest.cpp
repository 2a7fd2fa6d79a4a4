// The enlargement of a soft plane into the frame: every frame pixel is the
// bilinear blend of its plane neighbours, however the rectangle drawn is
// placed against the plane's pixel grid, enlarged afresh or copied from
// the enlargement kept of it.
#include "Render/SoftPlane.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A plane of noisy translucent content, so every neighbour pick shows.
SoftPlane noisyPlane(const QSize& frame, int k)
{
    SoftPlane plane;
    const QSize size(frame.width() / k + 2, frame.height() / k + 2);
    plane.resize(size, k, frame);
    QImage content(size, QImage::Format_ARGB32_Premultiplied);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int a = int(seed >> 24);
            const int r = a * int((seed >> 8) & 0xff) / 255;
            const int g = a * int((seed >> 16) & 0xff) / 255;
            content.setPixel(x, y, qRgba(r, g, a / 2, a));
        }
    }
    plane.blend(plane.rect(), content, QPointF(0, 0), 1.0);
    return plane;
}

// Plane coordinate of frame pixel X (pixel centres aligned), clamped to
// the plane pixels inside the frame.
void neighbours(int X, int k, int limit, int& i0, int& i1, double& w)
{
    const double at = (X + 0.5) / k - 0.5;
    const int i = int(std::floor(at));
    w = at - i;
    i0 = std::clamp(i, 0, limit - 1);
    i1 = std::clamp(i + 1, 0, limit - 1);
}

quint32 expected(const SoftPlane& plane, int X, int Y, quint32 under, bool copy)
{
    const int k = plane.factor();
    int x0, x1, y0, y1;
    double wx, wy;
    neighbours(X, k, plane.inner().width(), x0, x1, wx);
    neighbours(Y, k, plane.inner().height(), y0, y1, wy);
    quint32 result = 0;
    double channels[4];
    for (int c = 0; c < 4; ++c) {
        const auto value = [&](int x, int y) { return double((plane.pixel(x, y) >> (8 * c)) & 0xff); };
        channels[c] = (1 - wy) * ((1 - wx) * value(x0, y0) + wx * value(x1, y0))
            + wy * ((1 - wx) * value(x0, y1) + wx * value(x1, y1));
    }
    for (int c = 0; c < 4; ++c) {
        double v = channels[c];
        if (!copy)
            v += double((under >> (8 * c)) & 0xff) * (255 - channels[3]) / 255;
        result |= quint32(std::clamp(int(std::lround(v)), 0, 255)) << (8 * c);
    }
    return result;
}

} // namespace

TEST(SoftPlane, EnlargingBlendsEachFramePixelsPlaneNeighbours)
{
    const QSize frame(160, 48);
    const quint32 under = qRgba(40, 90, 20, 255);
    for (const int k : {2, 4}) {
        for (const bool kept : {false, true}) {
            SoftPlane plane = noisyPlane(frame, k);
            if (kept)
                plane.keepPicture(true);
            // The frame drawn at an offset into a larger image, as into a
            // window's back buffer.
            for (const QPoint& origin : {QPoint(0, 0), QPoint(8, 4)}) {
                // Rectangles starting at every phase of the plane's grid, as
                // wide as a few pixels (a tail only) or many (groups and a
                // tail), and at the frame's edges, where neighbours are
                // clamped.
                for (const QRect& frameRect : {QRect(0, 0, 160, 48), QRect(1, 3, 3, 5), QRect(3, 7, 37, 9),
                         QRect(5, 0, 64, 4), QRect(6, 20, 41, 6), QRect(121, 40, 39, 8)}) {
                    const QRect rect = frameRect.translated(origin);
                    for (const bool copy : {true, false}) {
                        SCOPED_TRACE(testing::Message()
                            << "k " << k << (kept ? ", kept" : "") << ", origin " << origin.x() << "," << origin.y()
                            << ", rect " << frameRect.x() << "," << frameRect.y() << " " << frameRect.width() << "x"
                            << frameRect.height() << (copy ? ", copy" : ", over"));
                        QImage dst(frame + QSize(origin.x(), origin.y()), QImage::Format_ARGB32_Premultiplied);
                        dst.fill(under);
                        plane.enlarge(dst, rect, origin, copy);
                        int worst = 0;
                        for (int y = rect.top(); y <= rect.bottom(); ++y) {
                            for (int x = rect.left(); x <= rect.right(); ++x) {
                                const quint32 want = expected(plane, x - origin.x(), y - origin.y(), under, copy);
                                const quint32 got = dst.pixel(x, y);
                                for (int c = 0; c < 4; ++c)
                                    worst = std::max(
                                        worst, std::abs(int((want >> (8 * c)) & 0xff) - int((got >> (8 * c)) & 0xff)));
                            }
                        }
                        EXPECT_LE(worst, 2);
                        // Nothing outside the rectangle is touched.
                        if (rect.left() > 0) {
                            EXPECT_EQ(dst.pixel(rect.left() - 1, rect.top()), under);
                        }
                        if (rect.right() + 1 < dst.width()) {
                            EXPECT_EQ(dst.pixel(rect.right() + 1, rect.top()), under);
                        }
                    }
                }
            }
        }
    }
}

namespace {

// Bilinear sample of src at plane pixel (x, y) placed at `at`, transparent
// beyond its edge, one channel as a double of 255.
double sampled(const QImage& src, const QPointF& at, int x, int y, int c)
{
    const int px = int(std::floor(at.x()));
    const int py = int(std::floor(at.y()));
    const double wx = std::lround((at.x() - px) * 256) / 256.0;
    const double wy = std::lround((at.y() - py) * 256) / 256.0;
    const auto value = [&](int sx, int sy) {
        if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height())
            return 0.0;
        return double((src.pixel(sx, sy) >> (8 * c)) & 0xff);
    };
    const int sx = x - px;
    const int sy = y - py;
    return wy * (wx * value(sx - 1, sy - 1) + (1 - wx) * value(sx, sy - 1))
        + (1 - wy) * (wx * value(sx - 1, sy) + (1 - wx) * value(sx, sy));
}

} // namespace

TEST(SoftPlane, BlendingSamplesTheSourceBilinearlyUpToItsEdges)
{
    // A source narrower and wider than a group of four, placed at whole
    // and fractional positions, inside the plane and over its edges, drawn
    // whole and within rectangles that cut it: its first and last columns
    // and rows fade into the transparent beyond them.
    // A source can come with its painted blocks: then a row is composited
    // only where they hold paint, here a diagonal of blocks with empty
    // corners about it.
    const QSize planeSize(40, 24);
    for (const QSize& srcSize : {QSize(3, 3), QSize(17, 9), QSize(30, 20)}) {
        QImage src(srcSize, QImage::Format_ARGB32_Premultiplied);
        quint32 seed = 99;
        for (int y = 0; y < src.height(); ++y) {
            for (int x = 0; x < src.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int a = 64 + int(seed >> 25);
                const bool empty = srcSize.width() >= 30 && x / Resampler::blockSide != y / Resampler::blockSide;
                src.setPixel(x, y,
                    empty ? 0u
                          : qRgba(a * int((seed >> 8) & 0xff) / 255, a / 3, a * int((seed >> 16) & 0xff) / 255, a));
            }
        }
        const Resampler::Blocks blocks = Resampler::paintedBlocks(src);
        for (const QPointF& at : {QPointF(5, 4), QPointF(6.3, 2.75), QPointF(-2.5, -1.2), QPointF(30.6, 18.1)}) {
            for (const QRect& rect : {QRect(0, 0, 40, 24), QRect(7, 3, 9, 5), QRect(0, 5, 13, 2)}) {
                SCOPED_TRACE(testing::Message()
                    << "source " << srcSize.width() << "x" << srcSize.height() << " at " << at.x() << "," << at.y()
                    << ", rect " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
                SoftPlane plane;
                plane.resize(planeSize, 2, planeSize * 2);
                plane.blend(plane.rect(), src, QPointF(0.5, 0.5), 1.0);
                plane.blend(rect, src, at, 0.5, srcSize.width() >= 17 ? &blocks : nullptr);
                int worst = 0;
                for (int y = 0; y < planeSize.height(); ++y) {
                    for (int x = 0; x < planeSize.width(); ++x) {
                        const bool inside = rect.contains(x, y);
                        double under[4], over[4];
                        for (int c = 0; c < 4; ++c) {
                            under[c] = sampled(src, QPointF(0.5, 0.5), x, y, c);
                            over[c] = inside ? 0.5 * sampled(src, at, x, y, c) : 0;
                        }
                        for (int c = 0; c < 4; ++c) {
                            const double want = over[c] + under[c] * (255 - over[3]) / 255;
                            const int got = int((plane.pixel(x, y) >> (8 * c)) & 0xff);
                            worst = std::max(worst, int(std::lround(std::abs(want - got))));
                        }
                    }
                }
                EXPECT_LE(worst, 1);
            }
        }
    }
}

TEST(SoftPlane, AKeptEnlargementShowsWhatThePlaneChangedOverOnThatFrameAndAfter)
{
    // The plane changes over one corner; the enlargement kept of it is not
    // made again there, yet every drawing shows the plane as it is now, on
    // that frame (straight from the plane) and on later ones (from the
    // enlargement, brought up to date where first drawn).
    const QSize frame(200, 150);
    SoftPlane kept = noisyPlane(frame, 2);
    kept.keepPicture(true);
    QImage glow(40, 30, QImage::Format_ARGB32_Premultiplied);
    glow.fill(qRgba(90, 30, 10, 160));
    const QRect changed(10, 8, 50, 40); // plane pixels
    kept.beginFrame();
    kept.clear(changed);
    kept.blend(changed, glow, QPointF(12.5, 9.25), 1.0);
    kept.invalidate(QRect(changed.topLeft() * 2, changed.size() * 2));
    SoftPlane plain = kept;
    plain.keepPicture(false);
    const auto drawn = [&frame](const SoftPlane& plane, const QRect& rect, bool copy) {
        QImage dst(frame, QImage::Format_ARGB32_Premultiplied);
        dst.fill(qRgba(20, 40, 60, 255));
        plane.enlarge(dst, rect, QPoint(), copy);
        return dst;
    };
    for (const bool later : {false, true}) {
        if (later)
            kept.beginFrame();
        // Rectangles across changed and unchanged tiles, and the whole.
        for (const QRect& rect : {QRect(30, 20, 120, 70), QRect(100, 100, 90, 40), QRect(QPoint(), frame)}) {
            for (const bool copy : {true, false}) {
                SCOPED_TRACE(testing::Message() << (later ? "a later frame" : "the frame it changed on") << ", rect "
                                                << rect.x() << "," << rect.y() << (copy ? ", copy" : ", over"));
                const QImage a = drawn(kept, rect, copy);
                const QImage b = drawn(plain, rect, copy);
                int worst = 0;
                for (int y = 0; y < frame.height(); ++y) {
                    for (int x = 0; x < frame.width(); ++x) {
                        for (int c = 0; c < 4; ++c)
                            worst = std::max(worst,
                                std::abs(
                                    int((a.pixel(x, y) >> (8 * c)) & 0xff) - int((b.pixel(x, y) >> (8 * c)) & 0xff)));
                    }
                }
                // Enlarged in other rectangles, a pixel can round apart by one.
                EXPECT_LE(worst, 1);
            }
        }
    }
}
