#include "Surface/AmbientBackgroundView.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace {

// The picture's pixels per device pixel along each side.
constexpr double kPictureScale = 0.5;
// Rows of the screen spread out from the picture at a time.
constexpr int kBandRows = 32;

struct GlowConstants {
    double phase;
    double ax;
    double ay;
    double rk;
};
constexpr GlowConstants kGlows[] = {{0.0, 0.28, 0.32, 0.55}, {2.1, 0.72, 0.40, 0.42}, {4.3, 0.52, 0.70, 0.48}};
constexpr double kGlowOpacity = 0.256;
constexpr double kVeilOpacity = 0.08;

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

AmbientBackgroundView::AmbientBackgroundView(const Palette& palette, QWidget* parent)
    : QWidget(parent)
    , m_palette(palette)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AmbientBackgroundView::setPalette(const Palette& palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    m_picture = QImage();
    update();
}

QList<AmbientBackgroundView::Glow> AmbientBackgroundView::glows(const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    const double m = std::min(w, h);
    QList<Glow> result;
    for (const GlowConstants& glow : kGlows) {
        const QPointF centre(
            w * glow.ax + w * 0.06 * std::sin(glow.phase), h * glow.ay + h * 0.05 * std::cos(glow.phase));
        const double radius = m * glow.rk * (0.85 + 0.15 * (0.5 + 0.5 * std::sin(glow.phase)));
        result.append({centre, radius});
    }
    return result;
}

void AmbientBackgroundView::paint(QPainter& painter, const QSizeF& size, const Palette& palette)
{
    const QRectF bounds(QPointF(0, 0), size);
    QLinearGradient background(bounds.topLeft(), bounds.bottomLeft());
    background.setColorAt(0, palette.top);
    background.setColorAt(1, palette.bottom);
    painter.fillRect(bounds, background);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Glow& glow : glows(size)) {
        if (glow.radius <= 0)
            continue;
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0, withAlpha(palette.accent, kGlowOpacity));
        gradient.setColorAt(1, withAlpha(palette.accent, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(glow.centre, glow.radius, glow.radius);
    }
    painter.restore();
    painter.fillRect(bounds, QColor::fromRgbF(0, 0, 0, float(kVeilOpacity)));
}

void AmbientBackgroundView::paintEvent(QPaintEvent* event)
{
    // The picture is soft throughout (a gradient and wide glows), so it is
    // kept at a quarter of the screen's pixels: a full-size copy cost as
    // much memory as the window itself.
    const double ratio = devicePixelRatioF() * kPictureScale;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (m_picture.size() != pixels) {
        m_picture = QImage(pixels, QImage::Format_RGB32);
        QPainter painter(&m_picture);
        painter.scale(double(pixels.width()) / std::max(width(), 1), double(pixels.height()) / std::max(height(), 1));
        paint(painter, size(), m_palette);
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Each pixel of the picture covers two by two of the screen (neighbours
    // differ by less than a step of colour). The pieces are spread out here,
    // a band of rows at a time into one kept strip, and copied in at full
    // size: the raster engine splits a scaled draw over the worker pool,
    // which woke it a few hundred times a minute for the repaints beneath
    // changing widgets, and a strip the size of the repaint would be a
    // screen's worth of memory the allocator keeps after the first frame.
    const double deviceRatio = devicePixelRatioF();
    const int deviceWidth = int(std::ceil(width() * deviceRatio)) + 1;
    if (m_band.width() < deviceWidth)
        m_band = QImage(deviceWidth, kBandRows, QImage::Format_RGB32);
    m_band.setDevicePixelRatio(deviceRatio);
    const int lastRow = m_picture.height() - 1;
    const int lastColumn = m_picture.width() - 1;
    for (const QRect& piece : event->region()) {
        const int left = int(std::floor(piece.left() * deviceRatio));
        const int right = std::min(int(std::ceil((piece.right() + 1) * deviceRatio)), left + m_band.width());
        const int top = int(std::floor(piece.top() * deviceRatio));
        const int bottom = int(std::ceil((piece.bottom() + 1) * deviceRatio));
        for (int bandTop = top; bandTop < bottom; bandTop += kBandRows) {
            const int rows = std::min(kBandRows, bottom - bandTop);
            for (int y = 0; y < rows; ++y) {
                const auto* from = reinterpret_cast<const QRgb*>(
                    m_picture.constScanLine(std::clamp(int((bandTop + y) * kPictureScale), 0, lastRow)));
                auto* to = reinterpret_cast<QRgb*>(m_band.scanLine(y));
                for (int x = left; x < right; ++x)
                    to[x - left] = from[std::clamp(int(x * kPictureScale), 0, lastColumn)];
            }
            painter.drawImage(QPointF(left, bandTop) / deviceRatio, m_band, QRectF(0, 0, right - left, rows));
        }
    }
}
