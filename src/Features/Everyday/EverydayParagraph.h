#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

// Text that wraps at word boundaries onto as many lines as it needs (a word
// too long for a line is broken), with extra space between the lines. Used
// for the word's meaning and the sticky note.
class EverydayParagraph
{
public:
    EverydayParagraph(
        const QString& text, const QFont& font, const QColor& colour, double width, double lineSpacing = 0);

    double height() const { return m_height; }
    const QStringList& lines() const { return m_lines; }

    void paint(QPainter& painter, const QPointF& topLeft) const;

private:
    QFont m_font;
    QColor m_colour;
    double m_lineHeight = 0;
    double m_ascent = 0;
    double m_lineSpacing = 0;
    QStringList m_lines;
    double m_height = 0;
};
