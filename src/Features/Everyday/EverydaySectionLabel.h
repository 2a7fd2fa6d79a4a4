#pragma once

#include "Ui/Palette.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

// The header of an everyday widget: the title in small spaced capitals and,
// 8 points after it, an optional fainter note (the hourly widget's place).
class EverydaySectionLabel
{
public:
    EverydaySectionLabel(const QString& text, const Palette& palette, const std::optional<QString>& trailing = {});

    // The label's room when at most maxWidth is available.
    QSizeF size(double maxWidth) const;
    void paint(QPainter& painter, const QPointF& topLeft, double maxWidth) const;

    QString shownText() const; // upper-cased
    const std::optional<QString>& trailing() const { return m_trailing; }

private:
    QString m_text;
    Palette m_palette;
    std::optional<QString> m_trailing;
};
