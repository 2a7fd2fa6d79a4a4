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
