/*
 * Draws a settings row by hand: a radio or checkbox mark, a label and an optional detail on one
 * line. sizeHint and paintEvent lay the parts out with the same constants and fonts, so a change
 * of spacing or font has to reach both. The mark follows m_ticked, set through setTicked, and not
 * the button's own checked state.
 */
#include "Surface/Settings/ChoiceRow.h"

#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kMark = 15;
constexpr int kSpacing = 10;

QFont labelFont()
{
    return SettingsStyle::font(12, QFont::Medium);
}

QFont detailFont()
{
    return SettingsStyle::font(11, QFont::Light);
}

} // namespace

ChoiceRow::ChoiceRow(Mark mark, const QString& label, const QString& detail, QWidget* parent)
    : QAbstractButton(parent)
    , m_mark(mark)
    , m_detail(detail)
{
    setText(label);
    setAccessibleName(label);
    // Focus comes by Tab and not by a click, so clicking a row does not bring up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceRow::setTicked(bool ticked)
{
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    update();
}

void ChoiceRow::setDetail(const QString& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    // The detail's length is part of the size hint, so the layout must ask again; a tick needs
    // just a repaint, as both marks fill the same square.
    updateGeometry();
    update();
}

QString ChoiceRow::markSymbol() const
{
    if (m_mark == Mark::radio)
        return m_ticked ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
    return m_ticked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
}

// With a label 60 wide and 14 high and a detail 40 wide, the hint is 15 + 10 + 60 + 10 + 40 = 135
// by 15 + 4 = 19.
QSize ChoiceRow::sizeHint() const
{
    const QFontMetrics label(labelFont());
    const QFontMetrics detail(detailFont());
    int width = kMark + kSpacing + label.horizontalAdvance(text());
    if (!m_detail.isEmpty())
        width += kSpacing + detail.horizontalAdvance(m_detail);
    return QSize(width, std::max(kMark, label.height()) + 4);
}

void ChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(0, (height() - kMark) / 2.0, kMark, kMark);
    Icons::paint(
        painter, mark, markSymbol(), m_ticked ? SettingsStyle::accent(palette()) : SettingsStyle::secondary(palette()));
    double x = mark.right() + kSpacing;
    const QFontMetrics label(labelFont());
    painter.setFont(labelFont());
    painter.setPen(SettingsStyle::primary(palette()));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += label.horizontalAdvance(text()) + kSpacing;
    // With that label x is now 25 + 60 + 10 = 95, so a row 95 wide or less leaves the detail out.
    if (!m_detail.isEmpty() && x < width()) {
        painter.setFont(detailFont());
        painter.setPen(SettingsStyle::secondary(palette()));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_detail);
    }
    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(-0.25, 0.75, -0.75, -0.75), 5, 5);
    }
}
