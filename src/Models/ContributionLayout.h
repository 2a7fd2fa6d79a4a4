#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>
#include <QString>

// The span a contribution graph covers: the last 3 or 6 months, or 1 to 4
// years. The raw value is the case name.
enum class ContributionLayout { m3, m6, y1, y2, y3, y4 };

QString rawValue(ContributionLayout layout);

// Exact, case-sensitive match; any other text gives no value.
template <> std::optional<ContributionLayout> fromRawValue<ContributionLayout>(const QString& text);
// All six cases in declaration order.
template <> const std::vector<ContributionLayout>& allCasesOf<ContributionLayout>();

inline size_t qHash(ContributionLayout layout, size_t seed = 0) noexcept
{
    return ::qHash(int(layout), seed);
}
