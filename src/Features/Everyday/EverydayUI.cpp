#include "Features/Everyday/EverydayUI.h"

#include "Features/Everyday/DatePatterns.h"

#include <cmath>

QString EverydayUI::time(const QDateTime& moment, bool use24h, const QTimeZone& zone)
{
    return DatePatterns::format(moment, use24h ? QStringLiteral("HH:mm") : QStringLiteral("h:mm a"), zone);
}

QString EverydayUI::temperature(double celsius, UnitSystem units)
{
    const double value = units == UnitSystem::imperial ? celsius * 9.0 / 5.0 + 32.0 : celsius;
    // std::round takes halves away from zero; a tiny negative that rounds to
    // zero must not read "-0°".
    const double rounded = std::round(value);
    const qint64 whole = qint64(rounded == 0 ? 0 : rounded);
    return QString::number(whole) + QChar(0x00B0);
}
