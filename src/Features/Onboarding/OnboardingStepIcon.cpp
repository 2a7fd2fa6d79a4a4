#include "Features/Onboarding/OnboardingStepIcon.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Render/Icons.h"

#include <QPainter>

OnboardingStepIcon::OnboardingStepIcon(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    // The glow may spill past the disc; the widget keeps to the disc's room
    // plus a little, so the stack around it stays as tight as the layout says.
    setFixedSize(int(look.disc) + 24, int(look.disc) + 24);
}

void OnboardingStepIcon::setLook(const Look& look)
{
    m_look = look;
    update();
}

void OnboardingStepIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    OnboardingStyle::paintGlow(painter, centre, m_look.glowDiameter * 0.75, m_look.glowBlur * 0.5, m_look.glow);
    const double r = m_look.disc / 2;
    painter.setBrush(OnboardingStyle::white(0.06));
    painter.setPen(QPen(OnboardingStyle::white(0.1), 0.5));
    painter.drawEllipse(centre, r - 0.25, r - 0.25);
    const double s = m_look.symbolSize;
    const QRectF symbolRect(centre.x() - s / 2, centre.y() - s / 2, s, s);
    if (!m_look.symbolGradientEnd.isValid()) {
        Icons::paint(painter, symbolRect, m_look.symbol, m_look.symbolColor);
        return;
    }
    // A gradient symbol: the white icon, then the gradient kept where it is.
    const qreal ratio = devicePixelRatioF();
    QImage mark(QSize(int(s * ratio), int(s * ratio)), QImage::Format_ARGB32_Premultiplied);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    {
        QPainter markPainter(&mark);
        Icons::paint(markPainter, QRectF(0, 0, s, s), m_look.symbol, Qt::white);
        markPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, s, s);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, m_look.symbolGradientEnd);
        markPainter.fillRect(QRectF(0, 0, s, s), gradient);
    }
    painter.drawImage(symbolRect.topLeft(), mark);
}
