#pragma once

#include <QJsonValue>
#include <cmath>
#include <optional>

// Reading numbers from web answers: JSON does not tell 3 from 3.0, so a
// whole-valued number within the 64-bit range counts as an integer.
namespace JsonNumbers {

inline std::optional<double> number(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

inline std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2233720368547758e18
        || number >= 9.2233720368547758e18)
        return std::nullopt;
    return qint64(number);
}

// The integer part of a number that fits an int; nothing otherwise.
inline std::optional<int> truncatedInt(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double whole = std::trunc(*value);
    if (whole < -2147483648.0 || whole > 2147483647.0)
        return std::nullopt;
    return int(whole);
}

} // namespace JsonNumbers
