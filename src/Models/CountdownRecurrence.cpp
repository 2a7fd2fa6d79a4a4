#include "Models/CountdownRecurrence.h"

QString rawValue(CountdownRecurrence recurrence)
{
    switch (recurrence) {
    case CountdownRecurrence::none:
        return QStringLiteral("none");
    case CountdownRecurrence::weekly:
        return QStringLiteral("weekly");
    case CountdownRecurrence::monthly:
        return QStringLiteral("monthly");
    case CountdownRecurrence::yearly:
        return QStringLiteral("yearly");
    }
    return QString();
}

template <> std::optional<CountdownRecurrence> fromRawValue<CountdownRecurrence>(const QString& text)
{
    return RawValues::match(allCasesOf<CountdownRecurrence>(), text);
}

template <> const std::vector<CountdownRecurrence>& allCasesOf<CountdownRecurrence>()
{
    static const std::vector<CountdownRecurrence> cases = {
        CountdownRecurrence::none,
        CountdownRecurrence::weekly,
        CountdownRecurrence::monthly,
        CountdownRecurrence::yearly,
    };
    return cases;
}
