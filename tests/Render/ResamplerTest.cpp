// Pieces drawn turned or stretched: the same picture as the raster engine's
// bilinear image drawing with an antialiased outline, whatever tiles it is
// drawn in, and never garbage where the filter's fractions are extreme.
#include "Render/Resampler.h"

#include "support/ImageDifference.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <gtest/gtest.h>

namespace {

enum class Content {
    glow, // soft, fading out before the edge
    halo, // soft, fading out inside a transparent border
    bleed, // a flat colour up to every edge
    strands, // thin outlines inside a transparent border
    ring, // one thin ellipse, empty inside and out
    corners, // small marks in the corners, touching the edges
};

QImage piece(Content content, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (content) {
    case Content::glow:
    case Content::halo: {
        const double border = content == Content::halo ? 3 : 0;
        QRadialGradient gradient(QRectF(image.rect()).center(), size.width() / 2.0 - border);
        gradient.setColorAt(0, QColor(255, 210, 120, 230));
        gradient.setColorAt(1, QColor(255, 210, 120, 0));
        painter.fillRect(image.rect(), gradient);
        break;
    }
    case Content::bleed:
        painter.fillRect(image.rect(), QColor(200, 100, 50));
        break;
    case Content::strands: {
        QPainterPath path;
        for (int i = 0; i < 6; ++i) {
            path.moveTo(8 + i * 9, 3);
            for (int k = 1; k <= 12; ++k)
                path.lineTo(8 + i * 9 + 5 * std::sin(0.7 * i + 0.5 * k), 3 + k * (size.height() - 6) / 12.0);
        }
        painter.setPen(QPen(QColor(190, 230, 255, 160), 1.2));
        painter.drawPath(path);
        break;
    }
    case Content::ring:
        painter.setPen(QPen(QColor(212, 255, 246, 140), 1.5));
        painter.drawEllipse(QRectF(image.rect()).adjusted(3, 3, -3, -3));
        break;
    case Content::corners:
        for (const QPoint& corner :
            {QPoint(0, 0), QPoint(size.width() - 5, 0), QPoint(0, size.height() - 4), QPoint(size.width() - 3, 40)})
            painter.fillRect(QRect(corner, QSize(5, 4)), QColor(120, 200, 90, 220));
        break;
    }
    return image;
}

QTransform placed(const QSize& size, double turn, double scale)
{
    QTransform t;
    t.translate(60.3, 55.6);
    t.rotateRadians(turn);
    t.scale(scale, scale);
    t.translate(-size.width() / 2.0, -size.height() / 2.0);
    return t;
}

QImage backdrop()
{
    QImage image(120, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(16, 32, 48));
    return image;
}

} // namespace

TEST(Resampler, MatchesTheRasterEnginesTurnedAndStretchedImages)
{
    const struct {
        const char* name;
        Content content;
        double turn;
        double scale;
        double opacity;
        int tolerance;
    } cases[] = {
        {"glow, slightly turned", Content::glow, 0.05, 1.0, 1.0, 2},
        {"glow, turned and shrunk", Content::glow, 0.6, 0.5, 1.0, 2},
        {"glow, turned and enlarged", Content::glow, 1.0, 2.2, 0.6, 2},
        {"glow in a clear border, upright and enlarged", Content::halo, 0.0, 2.4, 0.8, 2},
        {"glow in a clear border, upright and slightly shrunk", Content::halo, 0.0, 0.97, 1.0, 2},
        // The outline's own antialiasing: the engine's coverage is measured
        // in coarser steps.
        {"flat colour to the edge, turned", Content::bleed, 0.3, 1.0, 1.0, 8},
        {"flat colour to the edge, turned and shrunk", Content::bleed, 0.3, 0.5, 1.0, 8},
        {"flat colour to the edge, turned and enlarged", Content::bleed, 1.0, 2.0, 1.0, 8},
        // Sharp lines: the engine steps its fractions in 16ths of a pixel.
        {"thin strands, slightly turned", Content::strands, 0.07, 1.0, 1.0, 6},
        {"thin strands, turned and enlarged", Content::strands, -0.4, 1.6, 0.8, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage src = piece(c.content, QSize(64, 72));
        const QTransform toDst = placed(src.size(), c.turn, c.scale);
        QImage theirs = backdrop();
        {
            QPainter painter(&theirs);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.setOpacity(c.opacity);
            painter.setTransform(toDst);
            painter.drawImage(QPointF(0, 0), src);
        }
        QImage ours = backdrop();
        Resampler::blend(ours, ours.rect(), src, toDst, int(std::lround(c.opacity * 256)));
        EXPECT_LE(maxChannelDifference(ours, theirs), c.tolerance);
    }
}

// Drawn in 64-pixel tiles (as damage is redrawn), with or without knowing
// where the piece is empty, or in a box of any width, the piece is the same
// to the last bit as drawn whole; nothing is written outside the rectangle
// asked for. Shrunk, a row's samples stride over several empty blocks at
// a time; upright, each row reads one or two rows of blocks.
TEST(Resampler, TilesAndSkippedEmptinessChangeNothing)
{
    const struct {
        double turn;
        double scale;
    } placements[]
        = {{0.08, 1.0}, {0.0, 1.0}, {0.0, 0.37}, {0.0, 1.6}, {0.0, 3.3}, {0.6, 0.45}, {-1.9, 1.25}, {3.1416, 0.7}};
    for (const Content content :
        {Content::glow, Content::halo, Content::bleed, Content::strands, Content::ring, Content::corners}) {
        const QImage src = piece(content, QSize(90, 160));
        const Resampler::Blocks blocks = Resampler::paintedBlocks(src);
        for (const auto& placement : placements) {
            SCOPED_TRACE(testing::Message()
                << "content " << int(content) << ", turned " << placement.turn << ", scaled " << placement.scale);
            const QTransform toDst = placed(src.size(), placement.turn, placement.scale);
            QImage whole = backdrop();
            Resampler::blend(whole, whole.rect(), src, toDst, 200);
            QImage tiled = backdrop();
            for (int y = -20; y < tiled.height(); y += 64) {
                for (int x = -20; x < tiled.width(); x += 64)
                    Resampler::blend(tiled, QRect(x, y, 64, 64), src, toDst, 200, &blocks);
            }
            EXPECT_EQ(maxChannelDifference(whole, tiled), 0);
            QImage known = backdrop();
            Resampler::blend(known, known.rect(), src, toDst, 200, &blocks);
            EXPECT_EQ(maxChannelDifference(whole, known), 0);

            // Every width of a row's last few pixels, and groups of eight before.
            const QImage under = backdrop();
            for (const int width : {1, 2, 3, 5, 7, 8, 9, 15, 25}) {
                QImage limited = backdrop();
                const QRect rect(30, 40, width, 17);
                Resampler::blend(limited, rect, src, toDst, 200, width % 2 ? &blocks : nullptr);
                for (int y = 0; y < limited.height(); ++y) {
                    for (int x = 0; x < limited.width(); ++x) {
                        const QRgb expected = rect.contains(x, y) ? whole.pixel(x, y) : under.pixel(x, y);
                        ASSERT_EQ(limited.pixel(x, y), expected) << x << ", " << y << " in a box " << width << " wide";
                    }
                }
            }
        }
    }
}

// Fractions of one half and 255/256 together once made a weight negative.
TEST(Resampler, AFlatColourStaysFlatAtEveryFraction)
{
    QImage src(16, 16, QImage::Format_ARGB32_Premultiplied);
    src.fill(qRgb(200, 100, 40));
    for (const QPointF& shift : {QPointF(0.5, 1.0 / 256), QPointF(1.0 / 256, 0.5), QPointF(0.5, 0.5)}) {
        SCOPED_TRACE(testing::Message() << shift.x() << ", " << shift.y());
        // A vanishing stretch keeps the map from being a plain move.
        const QTransform toDst
            = QTransform::fromScale(1 + 1e-7, 1) * QTransform::fromTranslate(2 + shift.x(), 2 + shift.y());
        QImage dst(24, 24, QImage::Format_ARGB32_Premultiplied);
        dst.fill(Qt::transparent);
        Resampler::blend(dst, dst.rect(), src, toDst, 256);
        for (int y = 5; y < 16; ++y) {
            for (int x = 5; x < 16; ++x)
                ASSERT_EQ(dst.pixel(x, y), qRgb(200, 100, 40)) << x << ", " << y;
        }
    }
}
