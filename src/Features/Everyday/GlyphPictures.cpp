/*
 * Paints text through a cache of ready-made images. A request is first checked for a plain, evenly
 * scaled raster target; if it fails, the text is painted directly. Otherwise its device position
 * is split into a whole pixel and a fraction, the fraction goes into the cache key, and the
 * picture found or made for that key is laid down at the whole pixel. The cache and the counter of
 * pictures made are shared by all callers.
 */
#include "Features/Everyday/GlyphPictures.h"

#include <QCache>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace {

// Places within a pixel told apart.
constexpr int kSteps = 64;

// Enough for the digits and separators of a few faces and the previous
// minute's, at two pixel scales.
constexpr int kPicturesKept = 64;

int g_drawn = 0;

QCache<QString, QImage>& kept()
{
    // Each picture is inserted at the default cost of 1, so the limit counts pictures, not bytes.
    static QCache<QString, QImage> pictures(kPicturesKept);
    return pictures;
}

void paintDirectly(QPainter& painter, const EverydayText& text, const QPointF& topLeft,
    const std::optional<QLinearGradient>& gradient, double opacity)
{
    if (gradient) {
        QLinearGradient placed = *gradient;
        // The gradient is given relative to the text's box, but the brush is applied in the
        // painter's coordinates, so both ends move with the box.
        placed.setStart(placed.start() + topLeft);
        placed.setFinalStop(placed.finalStop() + topLeft);
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        text.paint(painter, topLeft, placed);
        painter.restore();
        return;
    }
    QColor colour = text.colour();
    colour.setAlphaF(float(colour.alphaF() * opacity));
    // Tracking is 0 because the font taken from text already carries its letter spacing.
    EverydayText(text.text(), text.font(), colour, 0, text.digits()).paint(painter, topLeft);
}

QString keyOf(
    const EverydayText& text, const std::optional<QLinearGradient>& gradient, double scale, const QPoint& fraction)
{
    // Opacity is left out on purpose: it is applied when the picture is laid down, so a fade
    // reuses one picture.
    QString key = text.text() + QLatin1Char('\n') + text.font().key() + QLatin1Char('\n')
        + QString::number(text.colour().rgba64(), 16) + QLatin1Char(' ') + QString::number(scale, 'g', 8)
        + QLatin1Char(' ') + QString::number(fraction.x()) + QLatin1Char(',') + QString::number(fraction.y());
    if (gradient) {
        key += QStringLiteral(" g%1,%2,%3,%4")
                   .arg(gradient->start().x())
                   .arg(gradient->start().y())
                   .arg(gradient->finalStop().x())
                   .arg(gradient->finalStop().y());
        for (const QGradientStop& stop : gradient->stops())
            key += QStringLiteral(" %1:%2").arg(stop.first).arg(stop.second.rgba64(), 0, 16);
    }
    return key;
}

} // namespace

void GlyphPictures::paint(QPainter& painter, const EverydayText& text, const QPointF& topLeft,
    const std::optional<QLinearGradient>& gradient, double opacity)
{
    if (text.isEmpty() || opacity <= 0)
        return;
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    const bool pixels = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // A picture holds one scale for both axes, so a rotated, sheared, mirrored or unevenly scaled
    // painter can't use it.
    if (!pixels || device.type() > QTransform::TxScale || scale <= 0 || std::abs(device.m22() - scale) > 1e-9) {
        paintDirectly(painter, text, topLeft, gradient, opacity);
        return;
    }
    const QPointF at = device.map(topLeft);
    QPoint whole(int(std::floor(at.x())), int(std::floor(at.y())));
    QPoint fraction(int(std::lround((at.x() - whole.x()) * kSteps)), int(std::lround((at.y() - whole.y()) * kSteps)));
    // A fraction can round up to a full pixel: at 10.995, 0.995 * 64 rounds to 64, which becomes
    // pixel 11 with fraction 0.
    if (fraction.x() == kSteps) {
        whole.rx() += 1;
        fraction.setX(0);
    }
    if (fraction.y() == kSteps) {
        whole.ry() += 1;
        fraction.setY(0);
    }
    // Room for ink outside the text's box (overhangs, thin strokes' antialiasing).
    const int margin = int(std::ceil(text.height() * scale * 0.25)) + 2;
    const QString key = keyOf(text, gradient, scale, fraction);
    const QImage* picture = kept().object(key);
    if (!picture) {
        // The margin is on both sides; the extra pixel takes up the shift by the fraction.
        const QSize size(int(std::ceil(text.width() * scale)) + 2 * margin + 1,
            int(std::ceil(text.height() * scale)) + 2 * margin + 1);
        auto* image = new QImage(size, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is cached and drawn.
            QPainter ink(image);
            ink.setRenderHint(QPainter::Antialiasing);
            ink.setRenderHint(QPainter::TextAntialiasing);
            ink.translate(margin + double(fraction.x()) / kSteps, margin + double(fraction.y()) / kSteps);
            ink.scale(scale, scale);
            paintDirectly(ink, text, QPointF(0, 0), gradient, 1.0);
        }
        ++g_drawn;
        // The cache owns the image from here on. The pointer is used only until this call returns,
        // before another insert could evict it.
        kept().insert(key, image);
        picture = image;
    }
    painter.save();
    // One image pixel to one device pixel: the world transform that undoes
    // the rest of the way to the device (the widget's offset, a density).
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    // Set inside save() and restore(), so the caller's opacity and transform come back unchanged.
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QPointF(whole.x() - margin, whole.y() - margin), *picture);
    painter.restore();
}

double GlyphPictures::wholePixels(const QPainter& painter, double distance)
{
    const double scale = painter.deviceTransform().m22();
    if (scale <= 0)
        return distance;
    // At scale 1.5 a distance of 10.3 is 15.45 pixels, rounded to 15, which gives 10.0.
    return std::round(distance * scale) / scale;
}

int GlyphPictures::picturesDrawn()
{
    return g_drawn;
}
