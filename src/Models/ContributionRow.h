#pragma once

#include "Models/ContributionDay.h"

#include <QList>
#include <QString>
#include <QUuid>

// One period of a contribution graph (a year in multi-year graphs).
struct ContributionRow {
    QUuid id;
    QString label; // the year in multi-year graphs, empty otherwise
    QList<QList<ContributionDay>> weeks; // weeks, each a list of days, in response order
    qint64 total = 0;
};
