#include "Ui/WrappedTextView.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kSlack = 2;
} // namespace

WrappedTextView::WrappedTextView(const QFont& font, double opacity, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_font(font)
    , m_opacity(opacity)
    , m_palette(palette)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedTextView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QSize WrappedTextView::sizeHint() const
{
    // Text drawn into the column's image can come out a hair wider than the
    // screen metrics say; a sentence that fits must not wrap for that.
    const QFontMetricsF metrics(m_font);
    const int natural = int(std::ceil(std::min(metrics.horizontalAdvance(m_text), double(kMaxWidth)))) + kSlack;
    const int width = std::clamp(natural, 1, kMaxWidth);
    return QSize(width, heightForWidth(width));
}

int WrappedTextView::heightForWidth(int width) const
{
    const QFontMetrics metrics(m_font);
    if (m_text.isEmpty())
        return metrics.height();
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), kTextFlags, m_text);
    return std::max(bounds.height(), metrics.height());
}

void WrappedTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_palette.textAt(m_opacity));
    painter.drawText(rect(), kTextFlags, m_text);
}
