/*
 * Draws one selectable row by hand and keeps its chosen flag apart from the button's own checked
 * state. The constructor fixes the height at 52, setSelected flips the flag and asks for a
 * repaint, and paintEvent derives each colour and position afresh from the flag, the focus and the
 * current size. A click changes nothing here: whoever listens to clicked has to call setSelected.
 */
#include "Features/Onboarding/PersonaRow.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Render/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

PersonaRow::PersonaRow(Persona persona, QWidget* parent)
    : QAbstractButton(parent)
    , m_persona(persona)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(52);
    setAccessibleName(Personas::title(persona));
}

void PersonaRow::setSelected(bool selected)
{
    // An unchanged value returns before update(), so a caller may set the rows in turn and only
    // those that flip repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PersonaRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = Personas::tint(m_persona);
    auto tinted = [&tint](double opacity) {
        QColor color = tint;
        color.setAlphaF(float(opacity));
        return color;
    };
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selected ? tinted(0.12) : OnboardingStyle::white(0.04));
    painter.drawRoundedRect(box, 14, 14);
    const double line = m_selected ? 1.0 : 0.5;
    // Focus shows only on an unselected row, as a brighter edge (0.3 against 0.06); a selected row
    // keeps its tinted edge either way.
    QColor edge = m_selected ? tinted(0.55) : OnboardingStyle::white(hasFocus() ? 0.3 : 0.06);
    painter.setPen(QPen(edge, line));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half the pen keeps the edge inside
    // the filled box.
    painter.drawRoundedRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), 13.5, 13.5);

    const QRectF tile(12, (height() - 36) / 2.0, 36, 36);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, tinted(m_selected ? 0.55 : 0.28));
    fill.setColorAt(1, tinted(m_selected ? 0.25 : 0.1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 10, 10);
    Icons::paint(painter, tile.adjusted(10.5, 10.5, -10.5, -10.5), Personas::icon(m_persona),
        m_selected ? QColor(Qt::white) : tint);

    const double textX = tile.right() + 12;
    // Takes off the right margin, the check and a 6 gap. The tile ends at 48, so text starts at 60
    // and a row 440 wide leaves 440 - 60 - 36 = 344.
    const double textWidth = width() - textX - 12 - 18 - 6;
    const QFont titleFont = OnboardingStyle::font(14, QFont::DemiBold);
    const QFont lineFont = OnboardingStyle::font(11.5);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double lineHeight = QFontMetricsF(lineFont).height();
    const double top = (height() - titleHeight - 2 - lineHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(OnboardingStyle::white(m_selected ? 1 : 0.88));
    painter.drawText(
        QRectF(textX, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, Personas::title(m_persona));
    painter.setFont(lineFont);
    painter.setPen(OnboardingStyle::white(0.5));
    // Only the blurb is shortened to fit; the title is drawn into the same width as it is.
    const QString blurb = QFontMetricsF(lineFont).elidedText(Personas::blurb(m_persona), Qt::ElideRight, textWidth);
    painter.drawText(
        QRectF(textX, top + titleHeight + 2, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, blurb);

    const QRectF check(width() - 12 - 18, (height() - 18) / 2.0, 18, 18);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(check);
        Icons::paint(painter, check.adjusted(4.5, 4.5, -4.5, -4.5), QStringLiteral("checkmark"),
            QColor::fromRgbF(0, 0, 0, 0.75f));
    } else {
        painter.setPen(QPen(OnboardingStyle::white(0.2), 1.2));
        painter.setBrush(Qt::NoBrush);
        // Half of the 1.2 pen is taken off each side, so the ring is as large outside as the
        // filled disc.
        painter.drawEllipse(check.adjusted(0.6, 0.6, -0.6, -0.6));
    }
}
