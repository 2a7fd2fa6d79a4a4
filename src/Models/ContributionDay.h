#pragma once

#include <QtGlobal>

// One day of a contribution graph.
struct ContributionDay {
    qint64 count = 0; // contributions that day
    qint64 level = 0; // shade 0 to 4
};
