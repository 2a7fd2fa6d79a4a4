#include "Ui/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// Far wider than any widget; keeps the arithmetic below finite.
constexpr double kWidestLine = 100000;

struct Range {
    int start;
    int length;
};

int wholePoints(double value)
{
    return int(std::ceil(std::clamp(value, 0.0, kWidestLine)));
}
} // namespace

WrappedText::WrappedText(const QString& text, const QFont& font, double width, int maxLines)
    : m_font(font)
{
    const double lineWidth = std::isfinite(width) ? std::clamp(width, 1.0, kWidestLine) : 1.0;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : normalised) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
        else if (c == u'\t')
            c = u' ';
    }
    const QFontMetricsF metrics(font);
    m_lineSpacing = wholePoints(metrics.lineSpacing());
    if (normalised.isEmpty())
        return;

    QTextLayout layout(normalised, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<Range> ranges;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        ranges.append({line.textStart(), line.textLength()});
        // One line past the limit tells that the text goes on; a long feed
        // text need not be laid out to its end.
        if (maxLines > 0 && ranges.size() > maxLines)
            break;
    }
    layout.endLayout();

    const auto clean = [](QString segment) {
        for (QChar& c : segment) {
            if (c == QChar::LineSeparator)
                c = u' ';
        }
        return segment.trimmed();
    };
    const qsizetype shown = maxLines > 0 ? std::min<qsizetype>(ranges.size(), maxLines) : ranges.size();
    for (qsizetype i = 0; i < shown; ++i)
        m_lines.append(clean(normalised.mid(ranges[i].start, ranges[i].length)));
    if (shown < ranges.size()) {
        // The last shown line takes the rest of the text and ends in "…".
        m_truncated = true;
        const QString rest = clean(normalised.mid(ranges[shown - 1].start));
        m_lines.last() = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, lineWidth);
    }
    double widest = 0;
    for (const QString& line : std::as_const(m_lines))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    m_width = wholePoints(std::min(widest, lineWidth));
}

int WrappedText::height() const
{
    return int(m_lines.size()) * m_lineSpacing;
}

void WrappedText::paint(QPainter& painter, const QPointF& topLeft, const QColor& colour) const
{
    painter.setFont(m_font);
    painter.setPen(colour);
    const double ascent = QFontMetricsF(m_font).ascent();
    double y = topLeft.y();
    for (const QString& line : m_lines) {
        painter.drawText(QPointF(topLeft.x(), y + ascent), line);
        y += m_lineSpacing;
    }
}
