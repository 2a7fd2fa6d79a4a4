#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <utility>

class MetricChip;

// Two fixed columns of metric chips, filled row by row in list order.
class ChipGrid : public WidgetView
{
    Q_OBJECT
public:
    struct Item {
        QString icon;
        QString text;
    };

    ChipGrid(const QList<Item>& items, const Palette& palette, QWidget* parent = nullptr);

    // Gives the chips new figures when items has the same symbols in the
    // same order (a machine figure changed), keeping the chips and their
    // places; false, and nothing changed, otherwise.
    bool setFigures(const QList<Item>& items);

    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 10;
    static constexpr int kColumnWidth = 240;
    static constexpr int kMaxColumnWidth = 260;

private:
    QList<MetricChip*> m_chips;
};
