#pragma once

#include "Features/Everyday/StickyNote.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// The note as it hangs on the desktop: tinted paper with a folded
// bottom-right corner and a strip of tape across its top edge, turned
// slightly off the vertical, the text in the chosen hand (or a dim
// placeholder while the note is blank). The card grows downward with its
// text; the drawing includes a 10-point margin for its shadow and tilt.
class StickyNoteCard
{
public:
    static constexpr double kMinHeight = 168;
    static constexpr double kMargin = 10;

    StickyNoteCard(
        const QString& text, StickyNote::Paper paper, StickyNote::Hand hand, double width = 244, double fold = 22);

    // The placeholder shown while the trimmed text is empty.
    static QString placeholder();
    bool showsPlaceholder() const { return m_placeholder; }
    QString shownText() const;

    QSizeF cardSize() const { return QSizeF(m_width, m_height); }
    // The card with its margin: 264 wide for the widget.
    QSizeF size() const { return QSizeF(m_width + 2 * kMargin, m_height + 2 * kMargin); }

    void paint(QPainter& painter, const QPointF& topLeft) const;

    static QPainterPath foldedPaper(const QRectF& rect, double fold);
    static QPainterPath foldFlap(const QRectF& rect);

private:
    void paintCard(QPainter& painter, const QPointF& topLeft) const;

    QString m_text;
    StickyNote::Paper m_paper;
    StickyNote::Hand m_hand;
    double m_width;
    double m_fold;
    bool m_placeholder;
    double m_height = kMinHeight;
};
