/*
 * Compares two blocks by value, down to the single day, so that GitHubGraphWidget can tell whether
 * new data changes anything it shows.
 */
#include "Features/GitHub/GitHubGraphBlock.h"
#include "Ui/Framing/StatFraming.h"

#include <algorithm>

namespace {

// Passing both ends makes lists of different length unequal instead of reading past the shorter
// one.
bool sameDays(const QList<ContributionDay>& a, const QList<ContributionDay>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const ContributionDay& x, const ContributionDay& y) { return x.count == y.count && x.level == y.level; });
}

bool sameRows(const QList<ContributionRow>& a, const QList<ContributionRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ContributionRow& x, const ContributionRow& y) {
        return x.id == y.id && x.label == y.label && x.total == y.total
            && std::equal(x.weeks.begin(), x.weeks.end(), y.weeks.begin(), y.weeks.end(), sameDays);
    });
}

} // namespace

bool GitHubGraphBlock::operator==(const GitHubGraphBlock& other) const
{
    // The short fields come first, so the walk through all days runs only when they agree.
    return id == other.id && label == other.label && columns == other.columns && caption == other.caption
        && error == other.error && sameRows(rows, other.rows);
}
