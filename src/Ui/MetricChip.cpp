#include "Ui/MetricChip.h"

#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"

#include <QCache>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kInsetX = 12;
constexpr int kSymbolWidth = 18;
constexpr int kChipSymbolPixels = 14; // a 13-point symbol
constexpr int kGap = 8;
constexpr double kRadius = 12;

// The chip's rounded fill at the painter's pixel density, made once per
// size and colour. Filled as a path it is a few hundred antialiased spans,
// which Qt's raster engine splits into pieces for worker threads and waits
// for; an image is one span a row and stays on the painting thread. The
// machine chips are built again with every new figure, so the pictures are
// kept apart from them.
QImage backdrop(const QSizeF& size, double scale, const QColor& colour)
{
    static QCache<QString, QImage> pictures(32);
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    const QString key = QStringLiteral("%1x%2:%3")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(colour.rgba64().toArgb32(), 8, 16, QLatin1Char('0'));
    if (const QImage* kept = pictures.object(key))
        return *kept;
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(double(pixels.width()) / size.width(), double(pixels.height()) / size.height());
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), size), kRadius, kRadius);
        painter.fillPath(path, colour);
    }
    pictures.insert(key, new QImage(picture));
    return picture;
}
} // namespace

MetricChip::MetricChip(const QString& icon, const QString& text, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_icon(icon)
    , m_text(text)
    , m_palette(palette)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MetricChip::setText(const QString& text)
{
    if (text == m_text)
        return;
    const QSize before = sizeHint();
    m_text = text;
    // Digits are monospaced: a new figure mostly keeps the chip's size, and
    // then nothing around it needs laying out again.
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QFont MetricChip::textFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(13, QFont::Light, Fonts::Design::rounded));
}

QSize MetricChip::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    return QSize(2 * kInsetX + kSymbolWidth + kGap + metrics.horizontalAdvance(m_text), kHeight);
}

void MetricChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double scale = std::sqrt(std::abs(painter.worldTransform().determinant()))
        * (painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), backdrop(QSizeF(size()), std::max(scale, 0.05), m_palette.cardFill));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const double middle = height() / 2.0;
    Icons::paint(painter, QRectF(kInsetX, middle - kChipSymbolPixels / 2.0, kSymbolWidth, kChipSymbolPixels), m_icon,
        m_palette.textAt(0.55, true));
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(ColorHelpers::faded(m_palette.text, 0.82));
    const int left = kInsetX + kSymbolWidth + kGap;
    const QRect textRect(left, 0, std::max(width() - left - kInsetX, 0), height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(font).elidedText(m_text, Qt::ElideRight, textRect.width()));
}
