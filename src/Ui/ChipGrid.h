#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <utility>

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

    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 10;
    static constexpr int kColumnWidth = 240;
    static constexpr int kMaxColumnWidth = 260;
};
