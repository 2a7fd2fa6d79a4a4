#include "Ui/MetricChip.h"

#include "Render/Fonts.h"
#include "Render/Icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kInsetX = 12;
constexpr int kSymbolWidth = 18;
constexpr int kSymbolPixels = 14; // a 13-point symbol
constexpr int kGap = 8;
constexpr double kRadius = 12;

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(background, m_palette.cardFill);

    const double middle = height() / 2.0;
    Icons::paint(painter, QRectF(kInsetX, middle - kSymbolPixels / 2.0, kSymbolWidth, kSymbolPixels), m_icon,
        faded(m_palette.text, 0.55));
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(faded(m_palette.text, 0.82));
    const int left = kInsetX + kSymbolWidth + kGap;
    const QRect textRect(left, 0, std::max(width() - left - kInsetX, 0), height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(font).elidedText(m_text, Qt::ElideRight, textRect.width()));
}
