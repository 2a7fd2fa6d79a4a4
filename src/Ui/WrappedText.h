#pragma once

#include <QFont>
#include <QStringList>

class QColor;
class QPainter;
class QPointF;

// Plain text wrapped at a width onto at most a number of lines, the last
// line cut with a trailing ellipsis when the text goes on. Laid out once
// when the text or the width changes, so painting only draws the lines.
// Outside text (feed titles, quotes) is never read as rich text.
class WrappedText
{
public:
    WrappedText() = default;
    // maxLines 0 means as many lines as the text needs. A width below one
    // point, or one that is no number, counts as one point.
    WrappedText(const QString& text, const QFont& font, double width, int maxLines = 0);

    const QStringList& lines() const { return m_lines; }
    bool isTruncated() const { return m_truncated; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The height of all lines and the width of the widest, in whole points.
    int height() const;
    int width() const { return m_width; }
    const QFont& font() const { return m_font; }

    void paint(QPainter& painter, const QPointF& topLeft, const QColor& colour) const;

private:
    QFont m_font;
    QStringList m_lines;
    int m_lineSpacing = 0;
    int m_width = 0;
    bool m_truncated = false;
};
