#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPainterPath;

// One line of text as the everyday widgets draw it: a font, a colour, an
// optional letter tracking, measured once. Its box is the advance width by
// the font's ascent plus descent; stacks place lines by these boxes and by
// their baselines.
class EverydayText
{
public:
    // Tabular digits sit in cells of one width, so a changing number (a
    // clock, a count) never shifts the text around it. Done here rather than
    // by the font, because the rounded family has proportional digits only.
    enum class Digits { proportional, tabular };

    EverydayText() = default;
    EverydayText(const QString& text, const QFont& font, const QColor& colour, double tracking = 0,
        Digits digits = Digits::proportional);

    const QString& text() const { return m_text; }
    const QFont& font() const { return m_font; }
    QColor colour() const { return m_colour; }
    bool isEmpty() const { return m_text.isEmpty(); }

    QSizeF size() const { return QSizeF(m_width, m_ascent + m_descent); }
    double width() const { return m_width; }
    double height() const { return m_ascent + m_descent; }
    double ascent() const { return m_ascent; }

    // The same line cut with an ellipsis so that it fits width.
    EverydayText elided(double width) const;

    // Draws the line with its box's top-left corner at topLeft.
    void paint(QPainter& painter, const QPointF& topLeft) const;
    // The same, filled with brush instead of the colour.
    void paint(QPainter& painter, const QPointF& topLeft, const QBrush& brush) const;
    // The glyph outlines, placed as paint() would place them.
    QPainterPath path(const QPointF& topLeft) const;

    // Where each character is drawn, from the line's left edge.
    QList<double> characterPositions() const;
    Digits digits() const { return m_digits; }

private:
    QList<double> positions() const { return characterPositions(); }

    QString m_text;
    QFont m_font;
    QColor m_colour;
    double m_width = 0;
    double m_ascent = 0;
    double m_descent = 0;
    Digits m_digits = Digits::proportional;
    double m_cell = 0;
};
