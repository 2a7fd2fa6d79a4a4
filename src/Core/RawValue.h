#pragma once

#include <QString>
#include <optional>
#include <vector>

// String enumerations: every case has a fixed text (its raw value), which is
// the form stored in the user defaults and in JSON. Each enumeration E
// provides, next to its declaration,
//   QString rawValue(E);
//   template<> std::optional<E> fromRawValue<E>(const QString&);
//   template<> const std::vector<E>& allCasesOf<E>();
// fromRawValue matches exactly (case-sensitive) and gives nothing for any
// other text; allCasesOf lists the cases in declaration order.
template <typename E> std::optional<E> fromRawValue(const QString& text);

template <typename E> const std::vector<E>& allCasesOf();

namespace RawValues {
// The case of cases whose raw value is text, by a linear scan; the
// enumerations are small enough that a lookup table buys nothing.
template <typename E> std::optional<E> match(const std::vector<E>& cases, const QString& text)
{
    for (const E value : cases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}
} // namespace RawValues
