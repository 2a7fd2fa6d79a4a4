#pragma once

#include "Ui/Palette.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// A quiet one-line state of an everyday widget (waiting, empty, nothing
// planned): a thin symbol in a 22-point box, then the sentence, cut with an
// ellipsis when it does not fit. 24 points high.
class EverydayCalmLine
{
public:
    static constexpr double kHeight = 24;
    static constexpr double kSymbolBox = 22;
    static constexpr double kGap = 10;

    EverydayCalmLine(const QString& icon, const QString& text, const Palette& palette);

    const QString& icon() const { return m_icon; }
    const QString& text() const { return m_text; }

    QSizeF size(double maxWidth) const;
    void paint(QPainter& painter, const QPointF& topLeft, double maxWidth) const;

private:
    QString m_icon;
    QString m_text;
    Palette m_palette;
};
