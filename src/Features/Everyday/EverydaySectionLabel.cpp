/*
 * Measures and paints a widget's header. size() and paint() each build their texts anew, so fonts,
 * letter spacing and gap must stay the same in both or the measured room will not fit what is
 * drawn.
 */
#include "Features/Everyday/EverydaySectionLabel.h"

#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"

#include <QPainter>

namespace {
constexpr double kSectionLabelGap = 8;
}

EverydaySectionLabel::EverydaySectionLabel(
    const QString& text, const Palette& palette, const std::optional<QString>& trailing)
    : m_text(text)
    , m_palette(palette)
    , m_trailing(trailing)
{
}

QString EverydaySectionLabel::shownText() const
{
    return m_text.toUpper();
}

QSizeF EverydaySectionLabel::size(double maxWidth) const
{
    // Black is a placeholder here, since the colour does not affect the measurement.
    const EverydayText label(shownText(), EverydayStyle::font(11, QFont::DemiBold), Qt::black, 1.5);
    double width = label.width();
    double height = label.height();
    if (m_trailing) {
        const EverydayText note(*m_trailing, EverydayStyle::font(11, QFont::Medium), Qt::black);
        width = std::min(maxWidth, width + kSectionLabelGap + note.width());
        height = std::max(height, note.height());
    }
    return QSizeF(std::min(width, maxWidth), height);
}

void EverydaySectionLabel::paint(QPainter& painter, const QPointF& topLeft, double maxWidth) const
{
    const EverydayText label(shownText(), EverydayStyle::font(11, QFont::DemiBold), m_palette.textAt(0.45), 1.5);
    label.elided(maxWidth).paint(painter, topLeft);
    if (!m_trailing)
        return;
    const EverydayText note(*m_trailing, EverydayStyle::font(11, QFont::Medium), m_palette.textAt(0.32));
    // The note starts after the full, unshortened title: with a title 60 wide and 100 available, x
    // is 68 and the note gets 32. A title that fills the width leaves no room, and the note is
    // dropped.
    const double x = label.width() + kSectionLabelGap;
    const double room = maxWidth - x;
    if (room <= 0)
        return;
    // Both parts share the first baseline.
    note.elided(room).paint(painter, topLeft + QPointF(x, label.ascent() - note.ascent()));
}
