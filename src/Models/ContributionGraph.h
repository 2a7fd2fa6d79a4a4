#pragma once

#include "Models/ContributionRow.h"

#include <QList>

struct ContributionGraph {
    QList<ContributionRow> rows; // newest period first
    qint64 grandTotal = 0;
};
