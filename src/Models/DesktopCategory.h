#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>
#include <QString>

// Kinds of items on the Desktop folder; the declaration order is the order the
// Desktop widget lists them in.
enum class DesktopCategory { screenshots, images, documents, archives, media, folders, other };

QString rawValue(DesktopCategory category);

// Exact, case-sensitive match on the raw value (the case name); any other text
// gives no value.
template <> std::optional<DesktopCategory> fromRawValue<DesktopCategory>(const QString& text);
// All seven cases in declaration order.
template <> const std::vector<DesktopCategory>& allCasesOf<DesktopCategory>();

inline size_t qHash(DesktopCategory category, size_t seed = 0) noexcept
{
    return ::qHash(int(category), seed);
}
