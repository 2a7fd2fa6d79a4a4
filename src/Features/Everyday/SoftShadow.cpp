/*
 * Makes a shadow by drawing a shape into an offscreen image, blurring its alpha, and filling the
 * result with one colour. render() does the costly work at the resolution given by scaleOf(), and
 * paint() only places the finished picture; draw() chains the two. An empty Picture is the signal
 * for "no shadow", and paint() accepts it silently. The shape's own colours never reach the
 * screen, since only its alpha survives the blur.
 */
#include "Features/Everyday/SoftShadow.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// One horizontal or vertical running-sum pass of width 2r + 1 over the alpha
// bytes, edges treated as transparent.
void boxPass(std::vector<int>& alpha, int width, int height, int r, bool horizontal)
{
    if (r <= 0)
        return;
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    const int window = 2 * r + 1;
    std::vector<int> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        // Maps a position along the current line to the row-major buffer, so the same loop serves
        // rows and columns.
        const auto at = [&](int i) -> int& {
            return horizontal ? alpha[size_t(l) * size_t(width) + size_t(i)]
                              : alpha[size_t(i) * size_t(width) + size_t(l)];
        };
        // The line is copied first because results overwrite the buffer in place, while the
        // running sum must later subtract the original values.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        // The window of the first pixel reaches from -r to r, and only 0 to r lies inside the
        // line.
        int sum = 0;
        for (int i = 0; i <= std::min(r, length - 1); ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            at(i) = sum / window;
            const int add = i + r + 1;
            const int drop = i - r;
            if (add < length)
                sum += line[size_t(add)];
            if (drop >= 0)
                sum -= line[size_t(drop)];
        }
    }
}

} // namespace

void SoftShadow::blurAlpha(QImage& image, double sigmaPixels)
{
    // At or below 0.2 the image is returned untouched, with its colours and format as they were.
    if (image.isNull() || sigmaPixels <= 0.2)
        return;
    // The loops below read and write each row as 32-bit QRgb values, so the format must match.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<int> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = qAlpha(row[x]);
    }
    // Three boxes of this half-width give about the wanted deviation.
    const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigmaPixels * sigmaPixels / 3.0 + 1.0) / 2.0)));
    // Each pass blurs both ways, which keeps the result even in both directions. A deviation of 7
    // gives sqrt(197) / 2, about 7.02, so r = 7 and each window is 15 pixels wide.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(alpha, width, height, r, true);
        boxPass(alpha, width, height, r, false);
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = alpha[size_t(y) * size_t(width) + size_t(x)];
            // The colour channels are cleared. Black is valid premultiplied data at any alpha, and
            // render() puts the wanted colour in afterwards.
            row[x] = qRgba(0, 0, 0, a);
        }
    }
}

double SoftShadow::scaleOf(const QPainter& painter)
{
    const QTransform& transform = painter.worldTransform();
    const double deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The root of the determinant is the mean scale and ignores rotation: scaling by 2 gives 4,
    // hence 2, and a device ratio of 2 makes it 4. The floor keeps the scale above zero for a
    // collapsed transform.
    return std::max(0.05, std::sqrt(std::abs(transform.determinant())) * deviceScale);
}

SoftShadow::Picture SoftShadow::render(const QPainter& painter, const QRectF& bounds, double radius,
    const QColor& colour, const std::function<void(QPainter&)>& paintShape)
{
    Picture picture;
    if (bounds.isEmpty() || colour.alpha() == 0 || !paintShape)
        return picture;
    const double scale = scaleOf(painter);
    // The blur deviation is half the radius, so this leaves three deviations and one spare point
    // on each side. A radius of 14 gives 22.
    const double margin = std::ceil(radius * 1.5) + 1;
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    // An area that would need more than 8192 pixels on a side gets no shadow instead of a huge
    // allocation.
    if (pixels.isEmpty() || pixels.width() > 8192 || pixels.height() > 8192)
        return picture;

    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner block ends this painter before blurAlpha() touches the pixels directly.
        QPainter shape(&mask);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setRenderHint(QPainter::TextAntialiasing);
        // Scaling comes before the translation so that the translation is in the caller's
        // coordinates. With the area starting at (-22, -22) and a scale of 2, the point (0, 0)
        // lands on pixel (44, 44).
        shape.scale(scale, scale);
        shape.translate(-area.topLeft());
        paintShape(shape);
    }
    blurAlpha(mask, radius / 2.0 * scale);
    {
        QPainter tint(&mask);
        // SourceIn multiplies the colour by the alpha already there, so clear pixels stay clear
        // and a colour alpha of 71 is the strongest the shadow gets.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), colour);
    }
    picture.image = std::move(mask);
    picture.area = area;
    picture.scale = scale;
    return picture;
}

void SoftShadow::paint(QPainter& painter, const Picture& picture, const QPointF& offset)
{
    if (picture.image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The offset is in the painter's current coordinates, so under a rotated painter the shadow
    // shifts along the rotated axes.
    painter.drawImage(QRectF(picture.area.topLeft() + offset, picture.area.size()), picture.image);
    painter.restore();
}

void SoftShadow::draw(QPainter& painter, const QRectF& bounds, double radius, const QPointF& offset,
    const QColor& colour, const std::function<void(QPainter&)>& paintShape)
{
    paint(painter, render(painter, bounds, radius, colour, paintShape), offset);
}
