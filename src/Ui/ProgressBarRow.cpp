/*
 * Draws a label, a bar and a percentage side by side in a row of fixed width. set() stores a
 * fraction already fit for drawing, and painting, fillWidth() and the percent text all start from
 * that stored value.
 */
#include "Ui/ProgressBarRow.h"

#include "Render/Fonts.h"
#include "Ui/CapsuleBar.h"
#include "Ui/ColorHelpers.h"
#include "Ui/ProgressMath.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

ProgressBarRow::ProgressBarRow(const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ProgressBarRow::labelFont()
{
    return Fonts::font(13, QFont::Medium, Fonts::Design::rounded);
}

QFont ProgressBarRow::percentFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(12, QFont::Light, Fonts::Design::rounded));
}

void ProgressBarRow::set(const QString& label, double fraction)
{
    // Converting before comparing means 1.2 and 1.5 both count as 1, so going from one to the
    // other is no change. It also turns NaN into 0; NaN never equals itself and would signal on
    // every call.
    const double drawable = ProgressMath::drawableFraction(fraction);
    if (label == m_label && drawable == m_fraction)
        return;
    m_label = label;
    m_fraction = drawable;
    update();
    Q_EMIT contentChanged();
}

double ProgressBarRow::fillWidth() const
{
    return CapsuleBar::fillWidth(kTrackWidth, m_fraction);
}

QSize ProgressBarRow::sizeHint() const
{
    // The size depends on the fonts and constants, not on the label, so set() need not ask for a
    // new layout.
    const int height = std::max({QFontMetrics(labelFont()).height(), QFontMetrics(percentFont()).height(), kBarHeight});
    return QSize(kWidth, height);
}

void ProgressBarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double h = height();
    painter.setFont(labelFont());
    painter.setPen(ColorHelpers::faded(m_palette.text, 0.8));
    painter.drawText(QRectF(0, 0, kLabelWidth, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, kLabelWidth));
    // The track starts at 76 + 12 = 88 and the percentage at 88 + 220 + 12 = 320, ending at 358,
    // which is kWidth.
    const double trackLeft = kLabelWidth + kGap;
    CapsuleBar::paint(
        painter, QRectF(trackLeft, (h - kBarHeight) / 2.0, kTrackWidth, kBarHeight), m_fraction, m_palette);
    painter.setFont(percentFont());
    painter.setPen(m_palette.textAt(0.65));
    painter.drawText(QRectF(trackLeft + kTrackWidth + kGap, 0, kPercentWidth, h),
        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ProgressMath::percentText(m_fraction));
}
