/*
 * Wraps a plain text onto a limited number of lines and paints them itself. layOut() does the line
 * breaking for two callers: heightForWidth() asks it about a width that is only proposed, while
 * relayout() runs it for the real width and stores the lines and the cut flag. Painting draws just
 * those stored lines, so a change of width or of the limit has to go through relayout() to show.
 */
#include "Surface/Settings/ClampedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

ClampedText::ClampedText(
    const QString& text, double size, QFont::Weight weight, SettingsStyle::Tone tone, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(SettingsStyle::font(size, weight))
    , m_tone(tone)
{
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setMaxLines(int lines)
{
    // A limit below 1 would never meet the last-line test in layOut() and would leave the text
    // unclamped.
    lines = std::max(1, lines);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateGeometry();
    relayout();
}

QSize ClampedText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return QSize(metrics.horizontalAdvance(m_text), metrics.lineSpacing());
}

QSize ClampedText::minimumSizeHint() const
{
    return QSize(0, QFontMetrics(m_font).lineSpacing());
}

int ClampedText::heightForWidth(int width) const
{
    bool cut = false;
    // Empty text or a width of 0 gives no lines, but the widget still asks for the height of one.
    const qsizetype lines = std::max<qsizetype>(1, layOut(width, &cut).size());
    return int(lines) * QFontMetrics(m_font).lineSpacing();
}

QStringList ClampedText::shownLines() const
{
    return m_lines;
}

bool ClampedText::isCut() const
{
    return m_cut;
}

QStringList ClampedText::layOut(int width, bool* cut) const
{
    *cut = false;
    QStringList lines;
    if (width <= 0 || m_text.isEmpty())
        return lines;
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 2, this holds once one line is stored, so the second takes all the
        // remaining text.
        if (lines.size() == m_maxLines - 1) {
            // The last line takes the rest of the text, cut to fit.
            const QString rest = m_text.mid(line.textStart());
            const QFontMetrics metrics(m_font);
            // Runs of whitespace are collapsed first, and the cut test compares with the collapsed
            // text, so lost spaces alone do not count as a cut.
            const QString shown = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
            *cut = shown != rest.simplified();
            lines << shown;
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void ClampedText::relayout()
{
    m_lines = layOut(width(), &m_cut);
    setToolTip(m_cut ? m_text : QString());
    update();
}

void ClampedText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(SettingsStyle::tone(palette(), m_tone));
    const QFontMetrics metrics(m_font);
    int y = metrics.ascent();
    for (const QString& line : std::as_const(m_lines)) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}
