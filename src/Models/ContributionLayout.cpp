#include "Models/ContributionLayout.h"

QString rawValue(ContributionLayout layout)
{
    switch (layout) {
    case ContributionLayout::m3:
        return QStringLiteral("m3");
    case ContributionLayout::m6:
        return QStringLiteral("m6");
    case ContributionLayout::y1:
        return QStringLiteral("y1");
    case ContributionLayout::y2:
        return QStringLiteral("y2");
    case ContributionLayout::y3:
        return QStringLiteral("y3");
    case ContributionLayout::y4:
        return QStringLiteral("y4");
    }
    return QStringLiteral("y1");
}

template <> const std::vector<ContributionLayout>& allCasesOf<ContributionLayout>()
{
    static const std::vector<ContributionLayout> cases {ContributionLayout::m3, ContributionLayout::m6,
        ContributionLayout::y1, ContributionLayout::y2, ContributionLayout::y3, ContributionLayout::y4};
    return cases;
}

template <> std::optional<ContributionLayout> fromRawValue<ContributionLayout>(const QString& text)
{
    return RawValues::match(allCasesOf<ContributionLayout>(), text);
}
