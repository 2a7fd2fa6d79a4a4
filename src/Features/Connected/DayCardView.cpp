/*
 * Paints the day card as a widget: a drop shadow, then the card itself, scaled and clipped to
 * rounded corners. setCard() only stores the data and asks for a repaint, so lastLayout() still
 * describes the old card until paintEvent() has run. The framing is read afresh at each paint.
 */
#include "Features/Connected/DayCardView.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr double kShadow = 18;
constexpr double kDayCardRadius = 18;
} // namespace

DayCardView::DayCardView(double scale, std::function<FramingSettings()> framing, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_framing(std::move(framing))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DayCardView::setCard(const DayCardData& card, DayCardPainter::Options options)
{
    m_data = card;
    m_options = options;
    update();
}

QSize DayCardView::sizeHint() const
{
    // The shadow grows by at most 18 and sits 8 lower, hence the extra 8 in height. At scale 0.68
    // the width is 367.2 + 36, rounded up to 404.
    return QSize(int(std::ceil(DayCardPainter::kWidth * m_scale + 2 * kShadow)),
        int(std::ceil(DayCardPainter::kHeight * m_scale + 2 * kShadow + 8)));
}

void DayCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(kShadow, kShadow, DayCardPainter::kWidth * m_scale, DayCardPainter::kHeight * m_scale);
    // A few widening rounded rectangles stand in for the blurred shadow.
    for (int i = 6; i >= 1; --i) {
        QPainterPath shadow;
        const double grow = i * 3.0;
        shadow.addRoundedRect(
            card.translated(0, 8).adjusted(-grow, -grow, grow, grow), kDayCardRadius + grow, kDayCardRadius + grow);
        painter.fillPath(shadow, QColor(0, 0, 0, int(0.35 * 255 / 8)));
    }
    QPainterPath clip;
    clip.addRoundedRect(card, kDayCardRadius, kDayCardRadius);
    // Set before the painter is moved and scaled, so the corner radius stays 18 at any scale.
    painter.setClipPath(clip);
    painter.translate(card.topLeft());
    painter.scale(m_scale, m_scale);
    m_layout = DayCardPainter::paint(painter, m_data, m_options, m_framing ? m_framing() : FramingSettings());
}
